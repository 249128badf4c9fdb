#!/usr/bin/env bash
# Builds the program and its tests twice, as they ship (the default preset) and with
# AddressSanitizer and UndefinedBehaviorSanitizer (sanitize), and runs the whole suite through
# CTest in both builds, the first also against the Windows programs, cross-built (the windows and
# windows-dll presets) and run under Wine (the wine preset); then fuzzes the texture file reader for
# a minute in a clang build (fuzz). The web page is built as well (web), where Emscripten is, and
# the first suite opens it in headless Chromium. The tests that need a display start a private
# virtual X server of their own. Arguments go to every ctest run, so `./test.sh -R DrawnFrame` runs
# the tests of the drawn frame only; a filter may then match nothing in a build, the fuzz build
# above all, which holds the fuzzing test alone.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
source "$(dirname "$0")/scripts/windows.sh"
source "$(dirname "$0")/scripts/web.sh"

require_packages "${build_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}" \
    "${web_build_packages[@]}" "${web_test_packages[@]}"

ctest_arguments=()
[ $# -eq 0 ] || ctest_arguments=(--no-tests=ignore "$@")

first=default
if windows_build_possible; then
    build_windows
    first=wine
fi
# The first suite opens the page in build-web/, and skips its tests, saying so, where none is.
if web_build_possible; then
    build_web_page
fi
build_preset $first
test_preset $first "${ctest_arguments[@]}"

build_preset sanitize
test_preset sanitize "${ctest_arguments[@]}"

build_preset fuzz
test_preset fuzz "${ctest_arguments[@]}"
