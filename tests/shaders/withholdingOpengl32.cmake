# cmake -DCOMPILER=... -DNM=... -DIMPORTS=... -DSOURCE=... -DOUTPUT=... -P withholdingOpengl32.cmake:
# builds OUTPUT, the stand-in for opengl32.dll of withholdingOpengl32.c, with a forwarder to
# opengl32 for every function that IMPORTS, mingw-w64's import library of opengl32, names, and
# its own wglGetProcAddress.
execute_process(COMMAND ${NM} ${IMPORTS} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not list ${IMPORTS}")
endif()
string(REGEX MATCHALL "__imp_[A-Za-z0-9_]+" imports "${symbols}")
list(REMOVE_DUPLICATES imports)

get_filename_component(name ${OUTPUT} NAME)
set(definitions "LIBRARY ${name}\nEXPORTS\n")
foreach(import IN LISTS imports)
    string(REGEX REPLACE "^__imp_" "" function ${import})
    if(function STREQUAL "wglGetProcAddress")
        string(APPEND definitions "    wglGetProcAddress = withholdingGetProcAddress\n")
    else()
        string(APPEND definitions "    ${function} = opengl32.${function}\n")
    endif()
endforeach()
if(NOT definitions MATCHES "withholdingGetProcAddress")
    message(FATAL_ERROR "${IMPORTS} has no wglGetProcAddress")
endif()
file(WRITE ${OUTPUT}.def "${definitions}")

execute_process(COMMAND ${COMPILER} -shared -s -O2 -Wall -Wextra -Werror -o ${OUTPUT} ${SOURCE}
    ${OUTPUT}.def RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${COMPILER} could not build ${OUTPUT}")
endif()
