# Read by cpack for each generator: a Debian package needs its dependencies
# computed by dpkg-shlibdeps.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(ORVANTIK_SHLIBDEPS dpkg-shlibdeps)
  if(NOT ORVANTIK_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps not found (Debian: dpkg-dev): "
                        "the package would list no dependencies")
  endif()
endif()
