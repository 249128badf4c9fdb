# The Windows builds, shared by test.sh: the windows preset cross-builds the program with mingw-w64
# on a static freeglut into build-windows/ and packs the ZIP there, and windows-dll builds it on
# freeglut as a DLL into build-windows-dll/. Each builds its freeglut as a step of its own build.
# Sourced after setup.sh, not run.

# The mingw-w64 cross compiler for 64-bit Windows (its win32 thread model: the program starts no
# threads) and Wine, which runs the Windows program in the tests.
windows_packages=(g++-mingw-w64-x86-64-win32 wine wine64)

# windows_build_possible: whether this machine has what the Windows builds and their tests take:
# the cross compiler, Wine, and apt-get to fetch freeglut's sources unless they are fetched
# already. Says in one line what is missing when it has not.
windows_build_possible() {
    local tools=(x86_64-w64-mingw32-g++-win32 wine wineserver) tool missing=()
    [ -f "$root/dependencies/freeglut/source/COPYING" ] || tools+=(apt-get)
    for tool in "${tools[@]}"; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "No ${missing[*]} here, so the Windows program is neither built nor tested" >&2
    return 1
}

# build_windows: builds both Windows presets.
build_windows() {
    build_preset windows
    build_preset windows-dll
}
