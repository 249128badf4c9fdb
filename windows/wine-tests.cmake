# The Windows builds' programs under Wine, for the tests (tests/ includes this). The builds named
# by FOG_WINDOWS_BUILD and FOG_WINDOWS_DLL_BUILD are windowsBuilds: Windows (static freeglut) and
# WindowsDll (freeglut as a DLL beside the program), whose runs of the tests of the executables
# marked ALSO_WINDOWS are named Windows.* and WindowsDll.*, and their shader companions',
# WindowsShaders.* and WindowsDllShaders.*, for the executables also marked ALSO_SHADERS.
#
# Each Windows program the tests run gets a launcher (fog_environment_launcher), the shader
# companions' with their title from tests/ (shaderTitle), that sets the environment of its Wine runs
# and points the test executables that run through it at that program and at Wine. The test
# WinePrefix makes the Wine prefix that those runs share, as the set-up of the fixture wine: the
# first use of a fresh prefix updates it, which takes a while. Each test then runs on a prefix of
# its own made from the shared one, with a wineserver of its own (tests/own-wine-server.sh).
#
# The set-up ends once wineboot's wineserver has ended by itself, shortly after wineboot: the
# server writes the registry back as it ends, and each test copies it. Stopped at once instead,
# as it was already ending the session after wineboot, the server now and then left stuck for ever
# a Wine service that was starting just then, which held the set-up's output open, so that CTest
# waited for the set-up until it timed out.

set(windowsBuilds)
if(FOG_WINDOWS_BUILD)
    list(APPEND windowsBuilds Windows)
    set(folderOfWindows ${FOG_WINDOWS_BUILD})
endif()
if(FOG_WINDOWS_DLL_BUILD)
    list(APPEND windowsBuilds WindowsDll)
    set(folderOfWindowsDll ${FOG_WINDOWS_DLL_BUILD})
endif()
if(NOT windowsBuilds)
    return()
endif()

include(${PROJECT_SOURCE_DIR}/cmake/test-launcher.cmake)

find_program(WINE wine REQUIRED)
find_program(WINESERVER wineserver REQUIRED)
set(fogWinePrefix ${CMAKE_CURRENT_BINARY_DIR}/wine-prefix)
set(wineEnvironment
    WINEPREFIX=${fogWinePrefix}
    WINEDEBUG=-all
    # No prompts to install .NET or a browser, and no menu entries in the home folder.
    WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d
    # No shader cache. A program's Unix side, as it ends, waits for Mesa's cache thread to finish
    # writing the shaders of its first frame, and Wine's server kills a program that is still
    # there half a second after it has left the server: on a loaded machine that wait often takes
    # longer, and the test sees signal 9 in place of the status.
    MESA_SHADER_CACHE_DISABLE=true)

set(fogOwnWineServer ${CMAKE_CURRENT_LIST_DIR}/tests/own-wine-server.sh)

# fog_wine_launcher(NAME PROGRAM VARIABLE [NAME=VALUE...]): writes the launcher of the Wine run
# NAME, whose program under test is the Windows program PROGRAM, with any more variables given,
# which runs a test with a wineserver of its own, and sets VARIABLE to its path.
function(fog_wine_launcher name program variable)
    fog_environment_launcher(${name} launcher ${wineEnvironment}
        FOG_PROGRAM=${program} FOG_PROGRAM_LAUNCHER=${WINE} ${ARGN}
        THROUGH ${fogOwnWineServer} ${WINESERVER})
    set(${variable} ${launcher} PARENT_SCOPE)
endfunction()

# fog_wine_prefix_test(): the set-up test of the shared Wine prefix.
function(fog_wine_prefix_test)
    fog_environment_launcher(WinePrefix launcher ${wineEnvironment})
    add_test(NAME WinePrefix
        COMMAND ${launcher} sh -c "'${WINE}' wineboot --init && '${WINESERVER}' --wait")
    set_tests_properties(WinePrefix PROPERTIES TIMEOUT 120 LABELS windows FIXTURES_SETUP wine)
endfunction()

foreach(build IN LISTS windowsBuilds)
    set(programOf${build} ${folderOf${build}}/volumetric-fog.exe)
    set(programOf${build}Shaders ${folderOf${build}}/volumetric-fog-shaders.exe)
    fog_wine_launcher(${build} ${programOf${build}} launcherOf${build})
    fog_wine_launcher(${build}Shaders ${programOf${build}Shaders}
        launcherOf${build}Shaders ${shaderTitle})
    set(propertiesOf${build} LABELS windows FIXTURES_REQUIRED wine)
    set(propertiesOf${build}Shaders ${propertiesOf${build}})
endforeach()
fog_wine_prefix_test()
