# The Windows side of the build (cmake/mingw-w64-x86_64.cmake cross-builds it):
# the system's headers as the Windows side uses them, GoogleTest from Debian's
# sources, and the manifest that gives the programs UTF-8 as their code page.
# (platform/CMakeLists.txt picks the platform folder that is compiled.)

if(WIN32)
  # Windows 10 and later; only the wide-character calls are used by name.
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
endif()

# No GoogleTest package exists for mingw: build Debian's sources with the
# cross-compiler.
if(WIN32 AND ORVANTIK_TESTS AND NOT TARGET GTest::gtest_main)
  set(ORVANTIK_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows build")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ORVANTIK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# Links the manifest (UTF-8 code page, Windows 10 and later) into each program.
function(orvantik_windows_programs)
  if(NOT WIN32)
    return()
  endif()
  foreach(target ${ARGN})
    if(TARGET ${target})
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/windows/program.rc)
    endif()
  endforeach()
endfunction()
