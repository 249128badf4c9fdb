# The web page, shared by test.sh and run.sh: builds it with Emscripten into build-web/, as the
# web preset says. Sourced after setup.sh, not run.

web_build="$root/build-web"
web_page="$web_build/volumetric-fog.html"

# Emscripten, with its prebuilt libraries and the Node.js and acorn its optimiser runs on; and
# Debian's Chromium, which the tests open the page in, driven by that same Node.js.
web_build_packages=(emscripten)
web_test_packages=(chromium)

# web_build_possible: whether this machine has Emscripten and the toolchain file the preset names.
# Says in one line what is missing when it has not.
web_build_possible() {
    local toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
    if ! command -v em++ >/dev/null || [ ! -f "$toolchain" ]; then
        echo "No Emscripten here (Debian's emscripten), so the web page is neither built nor tested" >&2
        return 1
    fi
}

# build_web_page: configures and builds the web preset, one script at a time.
build_web_page() {
    with_build_folder_locked "$web_build" build_preset web
}
