#!/usr/bin/env bash
# Remakes the README's pictures from the programs' own frames: docs/fog-figure.svg, the figure of
# the technique, which fog-figure draws from the program's frames with the tests' support on a
# private virtual X server, measuring the colours down the pit's back wall; and the pictures of
# what the fog coordinate leaves out, docs/fog-depth-against-path.png (the shader companion's
# depth coordinate on the left, the eye ray's path below ground on the right) and
# docs/fog-depth-path-difference.png (their difference), with the difference's numbers from the
# program's camera and from straight above the pit; and the picture of exponential height fog,
# docs/fog-falloff-against-depth.png (the falloff coordinate on the left, the depth on the right,
# both with exponential fog in a grey blue), with its difference's numbers.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

require_packages "${build_packages[@]}" xvfb googletest libgtest-dev libbenchmark-dev
build_preset default --target fog-figure volumetric-fog-shaders capture-frame
"$root/build/tests/fog-figure" "$root/docs/fog-figure.svg"
echo "Figure: $root/docs/fog-figure.svg"

scratch=$(mktemp -d)
server=""
cleanup() {
    [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; } || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb writes the display number it chose once it accepts connections.
Xvfb -displayfd 3 -screen 0 640x640x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
server=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] || ! kill -0 "$server" 2>/dev/null && break
    sleep 0.1
done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$scratch/display")"
cp "$root/data/floor.bmp" "$root/data/wall.bmp" "$scratch/"

# companion PNG OPTION...: the companion's finished frame with these options, saved as PNG (none
# for an empty name), and what it printed.
companion() {
    local png=$1 running status=0
    shift
    (cd "$scratch" && exec "$root/build/volumetric-fog-shaders" "$@") >"$scratch/said" &
    running=$!
    "$root/build/capture-frame" --seconds 60 \
        "OpenGL Demo - Volumetric Fog (shaders, OpenGL 3.3)" "${png:-$scratch/frame.png}" ||
        status=$?
    kill "$running" 2>/dev/null
    wait "$running" 2>/dev/null || true
    [ $status -eq 0 ] || exit 1
    cat "$scratch/said"
}

companion "$root/docs/fog-depth-against-path.png" --view=split --against=path
echo "Pictures: $root/docs/fog-depth-against-path.png"
echo -n "From the program's camera, "
companion "$root/docs/fog-depth-path-difference.png" --view=difference --against=path
echo "Picture: $root/docs/fog-depth-path-difference.png"
echo -n "Looking straight down from 15 units above ground over the pit's floor, "
companion "" --view=difference --against=path --tilt=90 --shift=0,5,-15

falloff=(--coordinate=falloff --against=depth --fog=exp --fog-color=0.7,0.75,0.8)
companion "$root/docs/fog-falloff-against-depth.png" --view=split "${falloff[@]}"
echo "Picture: $root/docs/fog-falloff-against-depth.png"
echo -n "With exponential fog in a grey blue, from the program's camera, "
companion "" --view=difference "${falloff[@]}"
