# The Windows builds, shared by test.sh: cross-compiles freeglut and the program with mingw-w64,
# into build-windows/ on a static freeglut, packing the ZIP there, and into build-windows-dll/ on
# freeglut as a DLL. Sourced after setup.sh, not run.

windows_build="$root/build-windows"
windows_dll_build="$root/build-windows-dll"

# The mingw-w64 cross compiler for 64-bit Windows (its win32 thread model: the program starts no
# threads) and Wine, which runs the Windows program in the tests.
windows_packages=(g++-mingw-w64-x86-64-win32 wine wine64)

# windows_build_possible: whether this machine has what the Windows build and its tests take: the
# cross compiler, Wine, and apt-get to fetch freeglut's sources unless they are built already.
# Says in one line what is missing when it has not.
windows_build_possible() {
    local tools=(x86_64-w64-mingw32-g++-win32 wine wineserver) tool missing=()
    [ -f "$windows_build/freeglut/source/COPYING" ] || tools+=(apt-get)
    for tool in "${tools[@]}"; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "No ${missing[*]} here, so the Windows program is neither built nor tested" >&2
    return 1
}

# freeglut_source FOLDER: downloads Debian's freeglut source package into FOLDER and unpacks its
# upstream sources into FOLDER/source. apt reads a sources file and keeps its lists and caches in
# FOLDER alone, so the machine's apt configuration is left as it was; the file names the mirror
# and release that the machine's own Debian packages come from.
freeglut_source() {
    local folder=$1 codename mirror
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    # --no-release-info: the mirror is known from the configuration alone, even where the
    # package lists have been cleared.
    mirror=$(apt-get indextargets --no-release-info --format '$(REPO_URI)' \
        "Identifier: Packages" "Release: $codename" | head -n 1)
    [ -n "$mirror" ] || { echo "No Debian mirror for $codename in apt's configuration" >&2; return 1; }

    mkdir -p "$folder/lists/partial" "$folder/cache"
    echo "deb-src $mirror $codename main" >"$folder/sources.list"
    local apt=(-o "Dir::Etc::sourcelist=$folder/sources.list" -o "Dir::Etc::sourceparts=-"
        -o "Dir::State::Lists=$folder/lists" -o "Dir::Cache=$folder/cache"
        -o "APT::Sandbox::User=root")
    quietly apt-get "${apt[@]}" update
    (cd "$folder" && quietly apt-get "${apt[@]}" source --download-only freeglut)

    rm -rf "$folder/source"
    mkdir "$folder/source"
    tar -xf "$folder"/freeglut_*.orig.tar.* -C "$folder/source" --strip-components=1
}

# build_freeglut: builds freeglut for Windows from one download, once each way: static, into
# $windows_build/freeglut/install, for the ZIP (FREEGLUT_REPLACE_GLUT names it GL/glut.h and
# libglut.a, where CMake's FindGLUT looks); and as a DLL with its import library, into
# install-dll, laid out as MSYS2's package lays it: bin/libfreeglut.dll, lib/libfreeglut.dll.a and
# the headers with GL/glut.h.
build_freeglut() {
    local folder="$windows_build/freeglut"
    [ -f "$folder/install/lib/libglut.a" ] && [ -f "$folder/install-dll/bin/libfreeglut.dll" ] &&
        return 0
    [ -f "$folder/source/COPYING" ] || freeglut_source "$folder"
    build_freeglut_as "$folder" static -DFREEGLUT_REPLACE_GLUT=ON -DFREEGLUT_BUILD_STATIC_LIBS=ON \
        -DFREEGLUT_BUILD_SHARED_LIBS=OFF
    build_freeglut_as "$folder" dll -DFREEGLUT_REPLACE_GLUT=OFF -DFREEGLUT_BUILD_STATIC_LIBS=OFF \
        -DFREEGLUT_BUILD_SHARED_LIBS=ON
    cp "$folder/source/include/GL/glut.h" "$folder/install-dll/include/GL/"
}

# build_freeglut_as FOLDER static|dll FREEGLUT-OPTION...: configures, builds and installs one way.
build_freeglut_as() {
    local folder=$1 way=$2 install
    shift 2
    install="$folder/install"
    [ "$way" = static ] || install="$folder/install-$way"
    cmake -S "$folder/source" -B "$folder/build-$way" -G Ninja \
        --toolchain "$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$install" -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_GLES=OFF "$@" \
        >/dev/null
    quietly cmake --build "$folder/build-$way" --target install
}

# build_windows: builds the Windows program against each freeglut and packs the static one's ZIP.
build_windows() {
    build_freeglut
    build_preset windows
    (cd "$windows_build" && cpack -G ZIP >/dev/null)
    build_preset windows-dll
}
