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
if(ORVANTIK_INSTALL_STRIP AND CMAKE_OBJCOPY AND NOT WIN32)
  # Stripping keeps the compiler's .comment and the .note section, which only
  # say how the program was built (Debian asks for them to go).
  foreach(program orvantik orvantik-view)
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                                  COMMAND_ERROR_IS_FATAL ANY)")
  endforeach()
endif()

# The man pages take the version, its date, where the documentation is
# installed, the licence and where bugs are reported from the build
# (cmake/Version.cmake). They go in gzip -9n form, as Debian has them; plain
# when gzip is missing.
if(WIN32)
  set(ORVANTIK_DOC_PLACE "README.txt, LICENSE.txt, CHANGELOG.txt and the samples folder beside
.BR orvantik.exe .")
else()
  set(ORVANTIK_DOC_PLACE "The README, the licence, the list of changes and the samples in
.IR ${CMAKE_INSTALL_FULL_DOCDIR} .")
endif()
set(ORVANTIK_MAN_PAGES "")
foreach(program orvantik orvantik-view)
  configure_file(man/${program}.1 ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1 @ONLY)
  list(APPEND ORVANTIK_MAN_PAGES ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1)
endforeach()
find_program(ORVANTIK_GZIP gzip)
set(man_installed "")
foreach(page ${ORVANTIK_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  if(ORVANTIK_GZIP)
    set(packed ${CMAKE_CURRENT_BINARY_DIR}/man/${name}.gz)
    add_custom_command(OUTPUT ${packed}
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
# The licence names the home page of this build's release settings.
set(ORVANTIK_LICENCE_FILE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
string(REPLACE "orvantik.example.org" "${ORVANTIK_HOME_PAGE}" licence_text "${licence_text}")
file(CONFIGURE OUTPUT ${ORVANTIK_LICENCE_FILE} CONTENT "${licence_text}" @ONLY)
# The licence and the changes as they are (component docs); the Debian package
# has them in its own forms instead (component debian, cmake/Debian.cmake).
install(FILES ${ORVANTIK_LICENCE_FILE} ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/samples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/samples
        PATTERN "*.cpp" EXCLUDE)

if(TARGET orvantik_program_tests)
  # The samples test (tests/samples_program_test.cpp) runs the generator.
  add_dependencies(orvantik_program_tests orvantik_make_samples)
  target_compile_definitions(orvantik_program_tests PRIVATE
    ORVANTIK_MAKE_SAMPLES_BINARY="$<TARGET_FILE:orvantik_make_samples>"
    ORVANTIK_SAMPLES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/samples")
  # Each man page renders without a warning, and names every option that the
  # program's --help names (the program of a cross build under its emulator).
  set(emulator "")
  if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
  endif()
  foreach(program orvantik orvantik-view)
    add_test(NAME ManPage.${program}
             COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1
                     -DPROGRAM=$<TARGET_FILE:${program}> "-DEMULATOR=${emulator}"
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/check_man_page.cmake)
    set_tests_properties(ManPage.${program} PROPERTIES LABELS program)
  endforeach()
endif()

# The Debian package: cpack -G DEB in the build directory (configured with
# -DCMAKE_INSTALL_PREFIX=/usr, so that the man pages name /usr/share/doc).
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
# The licence forbids sale and use for profit: not free by Debian's rules.
set(CPACK_DEBIAN_PACKAGE_SECTION non-free/hamradio)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# One package of the programs and the Debian files, without component docs.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
# Without dpkg-shlibdeps the package would list no dependencies: refuse.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/package_checks.cmake)
include(cmake/Debian.cmake)
include(CPack)
