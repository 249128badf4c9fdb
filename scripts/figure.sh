#!/usr/bin/env bash
# Remakes docs/fog-figure.svg, the README's figure of the technique, from the program's own
# frames: builds the program and fog-figure with the tests' support, which runs the program on a
# private virtual X server and measures the colours down the pit's back wall.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

require_packages "${build_packages[@]}" xvfb googletest libgtest-dev libbenchmark-dev
build_preset default --target fog-figure
"$root/build/tests/fog-figure" "$root/docs/fog-figure.svg"
echo "Figure: $root/docs/fog-figure.svg"
