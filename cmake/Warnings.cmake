# Warnings per target and per compiler. ORVANTIK_WERROR (on in the test run)
# makes every warning an error.
option(ORVANTIK_WERROR "Treat compiler warnings as errors" OFF)

function(orvantik_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # GCC covers MinGW as well.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                                             -Wcast-qual -Wformat=2 -Wimplicit-fallthrough)
    if(ORVANTIK_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()

# A layer's library: its sources, the layers below it, our warnings.
function(orvantik_layer target)
  cmake_parse_arguments(LAYER "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${target} STATIC ${LAYER_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${LAYER_DEPENDS})
  orvantik_warnings(${target})
endfunction()

# A layer's unit tests (the *_test.cpp files beside its code), labelled "unit",
# with the test support of testing/.
function(orvantik_unit_tests target)
  if(NOT ORVANTIK_TESTS)
    return()
  endif()
  cmake_parse_arguments(TESTS "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${target} ${TESTS_SOURCES})
  target_link_libraries(${target} PRIVATE ${TESTS_DEPENDS} orvantik_testing GTest::gtest_main)
  orvantik_warnings(${target})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()
