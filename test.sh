#!/usr/bin/env bash
# Builds the program and its tests and runs them all through CTest. The tests that need a
# display start a private virtual X server of their own.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

require_packages "${build_packages[@]}" "${display_packages[@]}" "${test_packages[@]}"
build_all
ctest --test-dir "$root/build" --output-on-failure --parallel "$(nproc)" "$@"
