# hv_add_test(NAME SOURCES... LIBS...) builds one GoogleTest program and registers it with CTest.
# Test data comes in through HV_TEST_DATA_DIR, never through relative paths.
function(hv_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} hv_test_support GTest::gtest GTest::gmock
                                          GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
