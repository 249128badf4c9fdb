#!/usr/bin/env bash
# Builds the program and its tests twice, as they ship (the default preset) and with
# AddressSanitizer and UndefinedBehaviorSanitizer (sanitize), and runs the whole suite through
# CTest in both builds, the first also against the Windows program, cross-built (windows) and run
# under Wine; then fuzzes the texture file reader for a minute in a clang build (fuzz). The tests that need a display start a private virtual X
# server of their own. Arguments go to every ctest run, so
# `./test.sh -R DrawnFrame` runs the tests of the drawn frame only.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
source "$(dirname "$0")/scripts/windows.sh"

require_packages "${build_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}"

# The Windows programs, cross-built into build-windows/ (with the ZIP) and build-windows-dll/; the
# first build's suite runs them under Wine as well (the wine preset), where the machine can build
# them.
first=default
if windows_build_possible; then
    build_windows
    first=wine
fi
build_preset $first
test_preset $first "$@"

build_preset sanitize
test_preset sanitize "$@"

# The fuzz build holds the fuzzing test alone, so most filters match nothing there.
build_preset fuzz
test_preset fuzz "$@"
