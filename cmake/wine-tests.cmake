# The Windows builds' programs under Wine, for the tests. Each Windows program the tests run gets
# a launcher (fog_environment_launcher) that sets the environment of its Wine runs and points the
# test executables that run through it at that program and at Wine. The runs share one Wine prefix
# in the test build: the test WinePrefix makes it (the first use of a fresh prefix updates it,
# which takes a while) and WineServerStopped stops its wineserver once the last Wine run is over,
# as the set-up and clean-up of the fixture wine. The set-up stops the wineserver that it started
# without a display as well: a program that joins that server takes seconds longer to show its
# window than one that starts a server of its own. wineboot keeps writing to the test's output, so
# that CTest ends the set-up only once the services it started have gone with their server: sent to
# a file instead, the first Wine tests could start while they were still going, and hang.

include(${CMAKE_CURRENT_LIST_DIR}/test-launcher.cmake)

find_program(WINE wine REQUIRED)
find_program(WINESERVER wineserver REQUIRED)
set(wineEnvironment
    WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/wine-prefix
    WINEDEBUG=-all
    # No prompts to install .NET or a browser, and no menu entries in the home folder.
    WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d)

# fog_wine_launcher(NAME PROGRAM VARIABLE [NAME=VALUE...]): writes the launcher of the Wine run
# NAME, whose program under test is the Windows program PROGRAM, with any more variables given,
# and sets VARIABLE to its path.
function(fog_wine_launcher name program variable)
    fog_environment_launcher(${name} launcher ${wineEnvironment}
        FOG_PROGRAM=${program} FOG_PROGRAM_LAUNCHER=${WINE} ${ARGN})
    set(${variable} ${launcher} PARENT_SCOPE)
endfunction()

# fog_wine_prefix_tests(LAUNCHER): the set-up and clean-up tests of the Wine prefix, run through
# one of the Wine launchers, which all name the same prefix.
function(fog_wine_prefix_tests launcher)
    set(stopWineServer "'${WINESERVER}' --kill 2>/dev/null; '${WINESERVER}' --wait")
    add_test(NAME WinePrefix
        COMMAND ${launcher} sh -c "'${WINE}' wineboot --init || exit; ${stopWineServer}")
    add_test(NAME WineServerStopped COMMAND ${launcher} sh -c "${stopWineServer}")
    set_tests_properties(WinePrefix WineServerStopped PROPERTIES TIMEOUT 120 LABELS windows)
    set_tests_properties(WinePrefix PROPERTIES FIXTURES_SETUP wine)
    set_tests_properties(WineServerStopped PROPERTIES FIXTURES_CLEANUP wine)
endfunction()
