# Start-up at the floor of a process start: most of a dynamically linked
# C++ program's start is the loader resolving the shared C++ runtime. The
# programs are linked fully static where the toolchain allows it, else with
# the C++ runtime alone static. Sanitizer and fuzzing builds stay dynamic
# (their runtimes need it).
option(ORVANTIK_STATIC_RUNTIME "Link the programs statically for a fast start-up" ON)

set(ORVANTIK_STATIC_LINK_OPTIONS "")
if(ORVANTIK_STATIC_RUNTIME AND NOT ORVANTIK_SANITIZE AND NOT ORVANTIK_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  check_cxx_source_compiles("#include <string>\nint main(int c, char**) { return std::string(c, 'x').size() > 9; }"
                            ORVANTIK_CAN_LINK_STATIC)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(ORVANTIK_CAN_LINK_STATIC)
    set(ORVANTIK_STATIC_LINK_OPTIONS -static)
  else()
    set(ORVANTIK_STATIC_LINK_OPTIONS -static-libstdc++ -static-libgcc)
  endif()
endif()

# Links one program target as chosen above.
function(orvantik_static_runtime target)
  if(ORVANTIK_STATIC_LINK_OPTIONS)
    target_link_options(${target} PRIVATE ${ORVANTIK_STATIC_LINK_OPTIONS})
  endif()
endfunction()
