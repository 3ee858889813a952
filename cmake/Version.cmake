# The one version of ORVANTIK is project(VERSION) in CMakeLists.txt. Its
# release date is the date of its section in CHANGELOG.md, which must be the
# newest section: a version without its changes written down is not built.
# Both, and the licence's line, reach the programs (--version), the man pages,
# the Windows resources and the packages from here.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ORVANTIK_CHANGELOG_HEADINGS REGEX "^## ")
list(GET ORVANTIK_CHANGELOG_HEADINGS 0 newest)
if(NOT newest MATCHES "^## ([0-9.]+) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md: the newest section must begin \"## VERSION - YYYY-MM-DD\", not \"${newest}\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest section is ${CMAKE_MATCH_1}, "
                      "the version in CMakeLists.txt is ${PROJECT_VERSION}: write down its changes")
endif()
set(ORVANTIK_RELEASE_DATE ${CMAKE_MATCH_2})

# The licence (LICENSE) in one line, for --version; no semicolon, since the
# line travels as a CMake list item.
set(ORVANTIK_LICENCE_LINE
    "Freeware: anyone may use, copy, modify and share it free of charge with its licence, but not sell it or use it for profit. No warranty.")
set(ORVANTIK_COPYRIGHT_LINE "Copyright (c) 2007-2026 the ORVANTIK authors")
# Release settings: where users find the program and report bugs. The
# defaults are placeholders (scripts/make-release warns while they are);
# a release sets them with -D, or through make-release's environment.
set(ORVANTIK_HOME_PAGE "orvantik.example.org"
    CACHE STRING "The home page, without https:// (the banner, the man pages, the licence, the package)")
set(ORVANTIK_BUG_REPORTS "https://orvantik.example.org/issues"
    CACHE STRING "Where users report bugs (the man pages' REPORTING BUGS)")

add_compile_definitions(ORVANTIK_VERSION="${PROJECT_VERSION}"
                        ORVANTIK_LICENCE_LINE="${ORVANTIK_LICENCE_LINE}"
                        ORVANTIK_HOME_PAGE="${ORVANTIK_HOME_PAGE}")
