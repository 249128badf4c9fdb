#!/usr/bin/env bash
# Builds the program and its tests twice, as they ship (the default preset) and with
# AddressSanitizer and UndefinedBehaviorSanitizer (sanitize), and runs the whole suite through
# CTest in both builds, the first also against the Windows program, cross-built (windows) and run
# under Wine; then fuzzes the texture file reader for a minute in a clang build (fuzz). The tests that need a display start a private virtual X
# server of their own. The web page is built as well (web), where Emscripten is, and the first
# suite opens it in headless Chromium. Arguments go to every ctest run, so
# `./test.sh -R DrawnFrame` runs the tests of the drawn frame only.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
source "$(dirname "$0")/scripts/windows.sh"
source "$(dirname "$0")/scripts/web.sh"

require_packages "${build_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}" \
    "${web_build_packages[@]}" "${web_test_packages[@]}"

# The Windows programs, cross-built into build-windows/ (with the ZIP) and build-windows-dll/; the
# first build's suite runs them under Wine as well, where the machine can build them.
windows=(-DFOG_WINDOWS_BUILD= -DFOG_WINDOWS_DLL_BUILD=)
if windows_build_possible; then
    build_windows
    windows=(-DFOG_WINDOWS_BUILD="$windows_build" -DFOG_WINDOWS_DLL_BUILD="$windows_dll_build")
fi
# The web page, built into build-web/; the first build's suite opens it in Chromium (label web).
web=(-DFOG_WEB_BUILD=)
if web_build_possible; then
    build_web_page
    web=(-DFOG_WEB_BUILD="$web_build")
fi
build_preset default -DBUILD_TESTING=ON "${windows[@]}" "${web[@]}"
test_preset default "$@"

build_preset sanitize
test_preset sanitize "$@"

# The fuzz build holds the fuzzing test alone, so most filters match nothing there.
build_preset fuzz
test_preset fuzz "$@"
