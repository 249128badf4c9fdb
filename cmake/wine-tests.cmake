# The Windows builds' programs under Wine, for the tests. Each Windows build gets a launcher, a
# shell script in the test build that sets the environment of its Wine runs and starts the command
# it is given: the test executables run through it (fog_test_launcher), and it points them at that
# build's program and at Wine. The builds share one Wine prefix in the test build: the test
# WinePrefix makes it (the first time takes a while) and WineServerStopped stops its wineserver
# once the last Wine run is over, as the set-up and clean-up of the fixture wine.

include(${CMAKE_CURRENT_LIST_DIR}/test-launcher.cmake)

find_program(WINE wine REQUIRED)
find_program(WINESERVER wineserver REQUIRED)
set(winePrefix ${CMAKE_CURRENT_BINARY_DIR}/wine-prefix)

# fog_wine_launcher(BUILD PROGRAM VARIABLE): writes the launcher of the Windows build named BUILD,
# whose program is PROGRAM, and sets VARIABLE to its path.
function(fog_wine_launcher build program variable)
    foreach(path IN ITEMS "${winePrefix}" "${program}" "${WINE}")
        if(path MATCHES "'")
            message(FATAL_ERROR "The Wine launcher cannot quote a path with a quote mark: ${path}")
        endif()
    endforeach()
    set(launcher ${CMAKE_CURRENT_BINARY_DIR}/wine-${build})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-launcher.in ${launcher} @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
            WORLD_READ WORLD_EXECUTE)
    set(${variable} ${launcher} PARENT_SCOPE)
endfunction()

# fog_wine_prefix_tests(LAUNCHER): the set-up and clean-up tests of the Wine prefix, run through
# one of the launchers, which all name the same prefix.
function(fog_wine_prefix_tests launcher)
    add_test(NAME WinePrefix COMMAND ${launcher} ${WINE} wineboot --init)
    add_test(NAME WineServerStopped
        COMMAND ${launcher} sh -c "'${WINESERVER}' --kill 2>/dev/null; '${WINESERVER}' --wait")
    set_tests_properties(WinePrefix WineServerStopped PROPERTIES TIMEOUT 120 LABELS windows)
    set_tests_properties(WinePrefix PROPERTIES FIXTURES_SETUP wine)
    set_tests_properties(WineServerStopped PROPERTIES FIXTURES_CLEANUP wine)
endfunction()

# fog_discover_wine_tests(TARGET PREFIX LAUNCHER [COMMAND...]): the target's tests once more, their
# names after PREFIX, run through a Windows build's launcher and then COMMAND (the test build's own
# launcher of its test executables, if it has one).
function(fog_discover_wine_tests target prefix launcher)
    fog_test_launcher(${target} ${launcher} ${ARGN})
    gtest_discover_tests(${target} TEST_PREFIX "${prefix}" DISCOVERY_TIMEOUT 30
        PROPERTIES LABELS windows FIXTURES_REQUIRED wine TIMEOUT 120)
    fog_test_launcher(${target} ${ARGN})
endfunction()
