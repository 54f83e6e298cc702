include(GNUInstallDirs)

# zel_add_library(NAME HEADER_DIR): the shared library zel_NAME, also known as Zel::NAME.
# Its folders add their sources with target_sources().
function(zel_add_library name headers)
    add_library(zel_${name} SHARED)
    add_library(Zel::${name} ALIAS zel_${name})
    set_target_properties(zel_${name} PROPERTIES
        EXPORT_NAME ${name}
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR}
        INSTALL_RPATH "$ORIGIN")
    target_compile_features(zel_${name} PUBLIC cxx_std_20)
    target_compile_options(zel_${name} PRIVATE -fno-semantic-interposition)
    target_include_directories(zel_${name}
        PUBLIC $<BUILD_INTERFACE:${headers}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# zel_add_test(NAME SOURCES ... LIBRARIES ...): one test program, run by CTest as one test.
function(zel_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
    add_executable(${name} ${arg_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE zel_test_support ${arg_LIBRARIES})
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)

    # Without TZ, every mktime (libzip calls it) frees a text under a lock that the thread sanitizer cannot see.
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT TZ=UTC)
endfunction()

# zel_add_example(NAME): the program made from NAME.cpp.
function(zel_add_example name)
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE Zel::client)
endfunction()
