# freeglut for the Windows builds, which Debian does not package for mingw-w64: built from
# Debian's freeglut source package as a step of the build, and GLUT::GLUT, the imported target the
# program links, made from what that step installs, seen by every folder of the build. The
# download and its unpacked sources live in FOG_DEPENDENCIES/freeglut/, which a build folder's
# removal leaves in place and both Windows builds share; each build configures, builds and
# installs freeglut in its own freeglut/ folder.
#
# A static freeglut is built with FREEGLUT_REPLACE_GLUT, which names it libglut.a and installs
# GL/glut.h. A DLL is laid out as MSYS2's package lays it out: bin/libfreeglut.dll,
# lib/libfreeglut.dll.a and the headers, with GL/glut.h copied in from the sources.

include(ExternalProject)

set(freeglutSource ${FOG_DEPENDENCIES}/freeglut/source)
set(freeglutInstall ${CMAKE_BINARY_DIR}/freeglut/install)
if(FOG_STATIC_FREEGLUT)
    set(freeglutLibrary ${freeglutInstall}/lib/libglut.a)
    set(freeglutOptions -DFREEGLUT_REPLACE_GLUT=ON -DFREEGLUT_BUILD_STATIC_LIBS=ON
        -DFREEGLUT_BUILD_SHARED_LIBS=OFF)
else()
    set(freeglutLibrary ${freeglutInstall}/bin/libfreeglut.dll)
    set(freeglutImportLibrary ${freeglutInstall}/lib/libfreeglut.dll.a)
    set(freeglutOptions -DFREEGLUT_REPLACE_GLUT=OFF -DFREEGLUT_BUILD_STATIC_LIBS=OFF
        -DFREEGLUT_BUILD_SHARED_LIBS=ON)
endif()

ExternalProject_Add(freeglut
    PREFIX ${CMAKE_BINARY_DIR}/freeglut
    SOURCE_DIR ${freeglutSource}
    INSTALL_DIR ${freeglutInstall}
    DOWNLOAD_COMMAND ${CMAKE_COMMAND} -DFOLDER=${FOG_DEPENDENCIES}/freeglut
        -P ${CMAKE_CURRENT_LIST_DIR}/fetch-freeglut-source.cmake
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR> -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_GLES=OFF
        ${freeglutOptions}
    BUILD_BYPRODUCTS ${freeglutLibrary} ${freeglutImportLibrary}
    LOG_DOWNLOAD ON LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
ExternalProject_Add_Step(freeglut glut-header
    COMMAND ${CMAKE_COMMAND} -E copy_if_different <SOURCE_DIR>/include/GL/glut.h
        <INSTALL_DIR>/include/GL/glut.h
    DEPENDEES install)

# An imported target's folders must exist when the build is generated, before the step fills them.
file(MAKE_DIRECTORY ${freeglutInstall}/include)
if(FOG_STATIC_FREEGLUT)
    add_library(GLUT::GLUT STATIC IMPORTED GLOBAL)
else()
    add_library(GLUT::GLUT SHARED IMPORTED GLOBAL)
    set_target_properties(GLUT::GLUT PROPERTIES IMPORTED_IMPLIB ${freeglutImportLibrary})
    set(FOG_FREEGLUT_DLL ${freeglutLibrary})
endif()
set_target_properties(GLUT::GLUT PROPERTIES
    IMPORTED_LOCATION ${freeglutLibrary}
    INTERFACE_INCLUDE_DIRECTORIES ${freeglutInstall}/include)
add_dependencies(GLUT::GLUT freeglut)

# The library, whose objects the tests read. Its licence, which the ZIP carries, is
# FOG_FREEGLUT_LICENSE, the COPYING at the top of its source (cmake/options.cmake).
set(FOG_FREEGLUT_LIBRARY ${freeglutLibrary} CACHE INTERNAL "The freeglut library the build links")
