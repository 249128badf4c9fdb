# The build's options, every one of them, each with its help text; CMakePresets.json sets those
# that its builds differ in. Included once, after project(), by every build, the web page's too.
# Each option exists only in the builds it means something to.
include(CMakeDependentOption)

# Every build.
option(FOG_WARNINGS_AS_ERRORS "Fail the build on any warning of the project's own code" OFF)
find_path(FOG_GLM_INCLUDE_DIR glm/glm.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED
          DOC "The folder that holds glm/glm.hpp")

# The web page, built by Emscripten. Its optimiser runs in Node.js and needs the acorn module,
# which Debian's node-acorn installs under /usr/share/nodejs; a Node.js other than Debian's does
# not look there, so the link step is told with NODE_PATH.
if(EMSCRIPTEN)
    find_path(FOG_NODE_MODULES acorn/package.json
        PATHS /usr/share/nodejs /usr/lib/nodejs NO_CMAKE_FIND_ROOT_PATH REQUIRED
        DOC "The folder of Node.js modules that holds acorn, for Emscripten's optimiser")
    find_program(FOG_WEB_NODE node REQUIRED NO_CMAKE_FIND_ROOT_PATH
        DOC "Node.js, which puts the web page together")
    return()
endif()

# The builds on this machine: what they build besides the programs, and how.
option(FOG_SANITIZE
    "Build everything, tests included, with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(FOG_FUZZ "Build the fuzzer for the texture file reader in place of the tests (needs clang)"
    OFF)
if(FOG_FUZZ)
    set(FOG_FUZZ_SECONDS 60 CACHE STRING "How long the fuzzing test runs, in seconds")
endif()

# The tests: the other builds whose programs they also run, and the browser they open the page in.
if(NOT CMAKE_CROSSCOMPILING)
    set(FOG_WEB_BUILD "" CACHE PATH
        "The web build's folder, whose page the tests open in Chromium; empty for none")
    set(FOG_WINDOWS_BUILD "" CACHE PATH
        "The Windows build's folder, whose program and ZIP the tests also run under Wine; empty for none")
    set(FOG_WINDOWS_DLL_BUILD "" CACHE PATH
        "The folder of the Windows build on a freeglut DLL, whose program the tests also run under Wine")
    find_program(FOG_CHROMIUM chromium DOC "The browser the web page is tested in")
    find_program(FOG_NODE node DOC "Node.js, which drives the browser")
    find_program(FOG_EMSCRIPTEN em++
        DOC "Emscripten's compiler: where it is found, the tests fail without the web build's page")
endif()

# The Windows builds (windows/): how they get freeglut, and the licences their ZIP carries.
cmake_dependent_option(FOG_STATIC_FREEGLUT "freeglut is a static library, not a DLL" OFF WIN32 OFF)
cmake_dependent_option(FOG_BUILD_FREEGLUT
    "Build freeglut for Windows from Debian's source package as a step of the build" OFF
    "WIN32;CMAKE_CROSSCOMPILING" OFF)
if(FOG_BUILD_FREEGLUT)
    set(FOG_DEPENDENCIES ${PROJECT_SOURCE_DIR}/dependencies CACHE PATH
        "Where the build keeps what it downloads, outside every build folder")
endif()
if(WIN32)
    set(freeglutLicense "")
    if(FOG_BUILD_FREEGLUT)
        set(freeglutLicense ${FOG_DEPENDENCIES}/freeglut/source/COPYING)
    endif()
    set(FOG_FREEGLUT_LICENSE "${freeglutLicense}" CACHE FILEPATH
        "freeglut's COPYING, packed with the program")
    set(FOG_MINGW_RUNTIME_LICENSE "" CACHE FILEPATH
        "mingw-w64's licence for its runtime, linked into the program and packed with it")
    if(NOT FOG_STATIC_FREEGLUT AND NOT FOG_BUILD_FREEGLUT)
        find_file(FOG_FREEGLUT_DLL NAMES libfreeglut.dll freeglut.dll PATH_SUFFIXES bin
                  DOC "The freeglut DLL, copied beside the executable")
    endif()
endif()
