#!/usr/bin/env bash
# Builds the program and shows it. With a display the window stays open until it is closed;
# without one, the program runs on a private virtual X server and its window is saved as
# build/volumetric-fog.png.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"

require_packages "${build_packages[@]}" "${display_packages[@]}"
build_program

cd "$root/build" # the program reads floor.bmp and wall.bmp from its working directory
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec ./volumetric-fog "$@"
fi

title="OpenGL Demo - Volumetric Fog (EXT_fog_coord)"
screenshot="$root/build/volumetric-fog.png"
scratch=$(mktemp -d)
server=""
program=""
cleanup() {
    # The program first, so that it does not see its server vanish.
    [ -z "$program" ] || { kill "$program" 2>/dev/null; wait "$program" 2>/dev/null; } || true
    [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; } || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb writes the display number it chose once it accepts connections.
Xvfb -displayfd 3 -screen 0 640x640x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
server=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$scratch/display")"
echo "No display: running on the virtual display $DISPLAY"

./volumetric-fog "$@" &
program=$!
for _ in $(seq 100); do
    xwininfo -name "$title" 2>/dev/null | grep -q IsViewable && break
    sleep 0.1
done
sleep 1 # the window is mapped; give the first frame time to be drawn
xwd -silent -name "$title" | xwdtopnm 2>/dev/null | pnmtopng >"$screenshot"
echo "Screenshot of the window: $screenshot"
