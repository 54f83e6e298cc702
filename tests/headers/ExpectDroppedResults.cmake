# Builds the file of dropped results twice: with every result kept it must compile, and without, each line marked
# DROPPED must fail.

function(build target result output)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target} RESULT_VARIABLE code
                    OUTPUT_VARIABLE text ERROR_VARIABLE text)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

build(zel_kept_results kept text)
if(NOT kept EQUAL 0)
    message(FATAL_ERROR "The file does not compile with every result kept:\n${text}")
endif()

build(zel_dropped_results dropped text)
file(STRINGS ${SOURCE} marked REGEX "^ +DROPPED\\(")
string(REGEX MATCHALL "DroppedResults\\.cpp:[0-9]+:[0-9]+: error: ignoring return value" refused "${text}")
list(LENGTH marked nMarked)
list(LENGTH refused nRefused)
if(dropped EQUAL 0 OR NOT nRefused EQUAL nMarked)
    message(FATAL_ERROR "${nRefused} of ${nMarked} dropped results fail to compile:\n${text}")
endif()
