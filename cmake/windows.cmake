# The Windows side of the build (cmake/mingw-w64-x86_64.cmake cross-builds it):
# the system's headers as the Windows side uses them, GoogleTest from Debian's
# sources, and the manifest that gives the programs UTF-8 as their code page.
# (platform/CMakeLists.txt picks the platform folder that is compiled.)

if(WIN32)
  # Windows 10 and later; only the wide-character calls are used by name.
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
endif()

# No GoogleTest package exists for mingw, and the one of this machine does
# not link into a program for another processor: build Debian's sources with
# the cross-compiler (the Windows and the ARM builds).
if((WIN32 OR CMAKE_CROSSCOMPILING) AND ORVANTIK_TESTS AND NOT TARGET GTest::gtest_main)
  set(ORVANTIK_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross builds")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ORVANTIK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# Links the resources into each program: the manifest (UTF-8 code page,
# Windows 10 and later) and the version information, both from the one
# version; one generated .rc a program, with its own name and description.
# No time stamp in the .exe, so that the same source gives the same file.
set(ORVANTIK_DESCRIPTION_orvantik "ORVANTIK - moves Kenwood radio data files into the 902-928 MHz band")
set(ORVANTIK_DESCRIPTION_orvantik-view "ORVANTIK viewer - shows what a radio data file holds and what a conversion changes")
function(orvantik_windows_programs)
  if(NOT WIN32)
    return()
  endif()
  set(ORVANTIK_FILE_VERSION_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(ORVANTIK_FILE_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  foreach(target ${ARGN})
    if(NOT TARGET ${target})
      continue()
    endif()
    set(ORVANTIK_RC_NAME ${target})
    if(DEFINED ORVANTIK_DESCRIPTION_${target})
      set(ORVANTIK_RC_DESCRIPTION "${ORVANTIK_DESCRIPTION_${target}}")
    else()
      set(ORVANTIK_RC_DESCRIPTION "ORVANTIK ${target}")
    endif()
    set(folder ${PROJECT_BINARY_DIR}/resources/${target})
    configure_file(${PROJECT_SOURCE_DIR}/platform/windows/program.manifest.in ${folder}/program.manifest @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/platform/windows/program.rc.in ${folder}/program.rc @ONLY)
    target_sources(${target} PRIVATE ${folder}/program.rc)
    target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
  endforeach()
endfunction()
