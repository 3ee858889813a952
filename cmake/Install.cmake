# Installing ORVANTIK: the two programs (stripped), their man pages, the README
# and the samples; the man page and sample checks; and the Debian package
# (cpack -G DEB). Included at the end of CMakeLists.txt, after every target.
include(GNUInstallDirs)

# The web build installs its page alone (web/CMakeLists.txt).
if(EMSCRIPTEN)
  return()
endif()

# The samples' generator (samples/make_samples.cpp), built only when asked for
# or for the tests, which check that samples/ is what it writes.
add_executable(orvantik_make_samples EXCLUDE_FROM_ALL samples/make_samples.cpp)
target_link_libraries(orvantik_make_samples PRIVATE orvantik_testing)
orvantik_warnings(orvantik_make_samples)

option(ORVANTIK_INSTALL_STRIP "Strip the programs when installing them" ON)
if(ORVANTIK_INSTALL_STRIP)
  # Read by the install rules of the targets below, also when cpack installs.
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
endif()
install(TARGETS orvantik orvantik-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages go in gzip -9n form, as Debian has them; plain when gzip is missing.
set(ORVANTIK_MAN_PAGES ${CMAKE_CURRENT_SOURCE_DIR}/man/orvantik.1
                       ${CMAKE_CURRENT_SOURCE_DIR}/man/orvantik-view.1)
find_program(ORVANTIK_GZIP gzip)
set(man_installed "")
foreach(page ${ORVANTIK_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  if(ORVANTIK_GZIP)
    set(packed ${CMAKE_CURRENT_BINARY_DIR}/man/${name}.gz)
    add_custom_command(OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
      COMMAND ${ORVANTIK_GZIP} -9n -c ${page} > ${packed}
      DEPENDS ${page} VERBATIM)
    list(APPEND man_installed ${packed})
  else()
    list(APPEND man_installed ${page})
  endif()
endforeach()
add_custom_target(orvantik_man_pages ALL DEPENDS ${man_installed})
install(FILES ${man_installed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/samples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/samples
        PATTERN "*.cpp" EXCLUDE)

if(TARGET orvantik_program_tests)
  # The samples test (tests/samples_program_test.cpp) runs the generator.
  add_dependencies(orvantik_program_tests orvantik_make_samples)
  target_compile_definitions(orvantik_program_tests PRIVATE
    ORVANTIK_MAKE_SAMPLES_BINARY="$<TARGET_FILE:orvantik_make_samples>"
    ORVANTIK_SAMPLES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/samples")
  # Each man page renders without a warning, and names every option that the
  # program's --help names.
  foreach(program orvantik orvantik-view)
    add_test(NAME ManPage.${program}
             COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_CURRENT_SOURCE_DIR}/man/${program}.1
                     -DPROGRAM=$<TARGET_FILE:${program}>
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/check_man_page.cmake)
    set_tests_properties(ManPage.${program} PROPERTIES LABELS program)
  endforeach()
endif()

# The Debian package: cpack -G DEB in the build directory.
set(ORVANTIK_PACKAGE_MAINTAINER "ORVANTIK authors <orvantik@orvantik.example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvantik)
set(CPACK_PACKAGE_VENDOR "ORVANTIK authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "moves Kenwood radio data files into the 902-928 MHz band")
# cpack puts the summary on the Description line and this text below it.
set(CPACK_PACKAGE_DESCRIPTION
"orvantik converts the channel frequencies held in the data files of Kenwood
land-mobile radios (TK-431, TK-941, TK-940, TK-481/981, TK-481, TK-930 and
TK-930HD) into the 902-928 MHz amateur band, patching one file per run in
place through a text console. orvantik-view shows what a data file holds and
what the conversion would change in it, without writing to it.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVANTIK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Without dpkg-shlibdeps the package would list no dependencies: refuse.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/package_checks.cmake)
include(CPack)
