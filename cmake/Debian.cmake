# The files that only the Debian package holds (install component debian,
# left out of a plain cmake --install): the machine-readable copyright file
# with the licence, the Debian changelog and the upstream one under the names
# Debian gives them (gzip -9n), and lintian's overrides, each with its reason.
set(debian_dir ${CMAKE_CURRENT_BINARY_DIR}/debian)

# The licence's text as a DEP-5 field: each line indented by one blank, an
# empty line as " .".
file(READ ${ORVANTIK_LICENCE_FILE} licence)
string(REGEX REPLACE "\n$" "" licence "${licence}")
string(REPLACE "\n" ";" licence_lines "${licence}")
set(licence_field "")
foreach(line IN LISTS licence_lines)
  if(line STREQUAL "")
    string(APPEND licence_field " .\n")
  else()
    string(APPEND licence_field " ${line}\n")
  endif()
endforeach()
file(WRITE ${debian_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ORVANTIK
Upstream-Contact: ${ORVANTIK_PACKAGE_MAINTAINER}
Source: https://${ORVANTIK_HOME_PAGE}
Comment: The licence below lets anyone use, copy, modify and share the
 program free of charge, but forbids selling it or using it for profit. That
 does not meet the Debian Free Software Guidelines (they allow any use and
 sale), so the package belongs to non-free (section non-free/hamradio).

Files: *
Copyright: 2007-2026 the ORVANTIK authors
License: ORVANTIK
${licence_field}")

# One entry for this version: its changes are in CHANGELOG.md beside it.
execute_process(COMMAND date -u -R -d "${ORVANTIK_RELEASE_DATE} 12:00:00 UTC"
                OUTPUT_VARIABLE changelog_date OUTPUT_STRIP_TRAILING_WHITESPACE)
file(WRITE ${debian_dir}/changelog.Debian
"orvantik (${PROJECT_VERSION}-1) unstable; urgency=medium

  * Release ${PROJECT_VERSION}; what changed is in
    /usr/share/doc/orvantik/changelog.gz.

 -- ${ORVANTIK_PACKAGE_MAINTAINER}  ${changelog_date}
")
find_program(ORVANTIK_GZIP gzip)
if(ORVANTIK_GZIP)
  add_custom_command(OUTPUT ${debian_dir}/changelog.Debian.gz
    COMMAND ${ORVANTIK_GZIP} -9n -c ${debian_dir}/changelog.Debian > ${debian_dir}/changelog.Debian.gz
    DEPENDS ${debian_dir}/changelog.Debian VERBATIM)
  add_custom_command(OUTPUT ${debian_dir}/changelog.gz
    COMMAND ${ORVANTIK_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/CHANGELOG.md > ${debian_dir}/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md VERBATIM)
  add_custom_target(orvantik_debian_changelog ALL
                    DEPENDS ${debian_dir}/changelog.Debian.gz ${debian_dir}/changelog.gz)
  install(FILES ${debian_dir}/changelog.Debian.gz ${debian_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
endif()
install(FILES ${debian_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

file(WRITE ${debian_dir}/orvantik.lintian-overrides
"# The package's first upload: there is no bug report for it to close.
orvantik: initial-upload-closes-no-bugs
")
if(ORVANTIK_STATIC_LINK_OPTIONS STREQUAL "-static")
  file(APPEND ${debian_dir}/orvantik.lintian-overrides
"# Linked statically on purpose: most of a dynamic C++ program's start is
# the loader resolving the C++ runtime, and a run should start at once.
orvantik: statically-linked-binary [usr/bin/orvantik]
orvantik: statically-linked-binary [usr/bin/orvantik-view]
")
endif()
install(FILES ${debian_dir}/orvantik.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME orvantik COMPONENT debian EXCLUDE_FROM_ALL)
