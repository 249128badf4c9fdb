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
