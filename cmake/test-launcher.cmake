# Launchers: commands that CTest puts in front of a test executable.

# fog_test_launcher(TARGET [COMMAND...]): the command that CTest puts in front of the target's
# test executable, both when gtest_discover_tests lists its tests and when it runs each of them; no
# command for none. gtest_discover_tests takes the launcher that the target has when it is called,
# so one executable can be discovered several times, under several launchers. CMake 3.29 and later
# name it TEST_LAUNCHER and, in a build that is not a cross build, no longer put the
# CROSSCOMPILING_EMULATOR of earlier versions in front.
function(fog_test_launcher target)
    if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.29)
        set_property(TARGET ${target} PROPERTY TEST_LAUNCHER ${ARGN})
    else()
        set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${ARGN})
    endif()
endfunction()

# fog_environment_launcher(NAME VARIABLE NAME=VALUE... [THROUGH WRAPPER...]): writes a launcher
# into the build folder, a shell script named launch-NAME that runs the command it is given with
# those variables in its environment, through the command WRAPPER if one is given (every word
# after THROUGH is one of WRAPPER's), and sets VARIABLE to its path. The values may hold generator
# expressions. One launcher says a run's environment in one place, where gtest_discover_tests'
# PROPERTIES cannot carry a list of variables, and a test can be run by hand through it.
function(fog_environment_launcher name variable)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "THROUGH")
    set(launcher ${CMAKE_CURRENT_BINARY_DIR}/launch-${name})
    set(script "#!/bin/sh\n# Runs a command in the environment of the test run ${name}. Written by CMake.\n")
    foreach(assignment IN LISTS arg_UNPARSED_ARGUMENTS)
        if(NOT assignment MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=(.*)$")
            message(FATAL_ERROR "Not an assignment NAME=VALUE: ${assignment}")
        endif()
        set(variableName ${CMAKE_MATCH_1})
        set(value "${CMAKE_MATCH_2}")
        if(value MATCHES "'")
            message(FATAL_ERROR "A launcher cannot quote a value with a quote mark: ${assignment}")
        endif()
        string(APPEND script "export ${variableName}='${value}'\n")
    endforeach()
    string(APPEND script "exec")
    foreach(word IN LISTS arg_THROUGH)
        if(word MATCHES "'")
            message(FATAL_ERROR "A launcher cannot quote a word with a quote mark: ${word}")
        endif()
        string(APPEND script " '${word}'")
    endforeach()
    string(APPEND script " \"$@\"\n")
    file(GENERATE OUTPUT ${launcher} CONTENT "${script}"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
            WORLD_READ WORLD_EXECUTE)
    set(${variable} ${launcher} PARENT_SCOPE)
endfunction()
