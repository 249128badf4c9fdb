#!/usr/bin/env bash
# Builds the program and shows it; `./run.sh shaders` shows its shader companion instead, with the
# companion's options after the word (`./run.sh shaders --view=split`), and `./run.sh web` builds
# the web page and prints its path. With a display the window stays open until it is closed;
# without one, the program runs on a private virtual X server and its window is saved as
# build-program/volumetric-fog.png (or build-program/volumetric-fog-shaders.png). The program
# preset builds them, apart from the test builds.
set -euo pipefail

usage() {
    cat <<'EOF'
usage: ./run.sh [shaders [OPTION...] | web]
  ./run.sh          builds the program and shows its window; without a display, saves the
                    window as build-program/volumetric-fog.png and prints that path
  ./run.sh shaders [OPTION...]
                    the same for its shader companion (build-program/volumetric-fog-shaders.png),
                    with the companion's options, such as ./run.sh shaders --view=split;
                    ./run.sh shaders --help lists them
  ./run.sh web      builds the web page with Emscripten and prints its path (and opens it, on
                    a display)
  ./run.sh --help   shows this
EOF
}
# refuse WHY: says why the arguments are refused, then the usage, and ends with status 2.
refuse() {
    echo "run.sh: $1" >&2
    usage >&2
    exit 2
}
# The words are matched whole: a near miss such as shadersx or --helpx is refused.
form=program
options=() # the companion's, which it checks itself
case "${1-}" in
shaders)
    form=shaders
    shift
    options=("$@")
    for option in "${options[@]}"; do
        [[ $option == -* ]] ||
            refuse "the companion takes options (--name=value), not the word $option: shaders $*"
    done
    ;;
web | -h | --help)
    [ $# -eq 1 ] || refuse "$1 takes no more arguments: $*"
    [ "$1" = web ] || { usage; exit 0; }
    form=web
    ;;
*)
    if [ $# -gt 0 ]; then
        hint=""
        [[ $1 != --*=* ]] || hint=" (the companion's options follow shaders: ./run.sh shaders $*)"
        refuse "unknown argument: $1$hint"
    fi
    ;;
esac

source "$(dirname "$0")/scripts/setup.sh"

# ./run.sh web builds the web page instead and prints its path; with a display, it opens it too.
if [ $form = web ]; then
    source "$(dirname "$0")/scripts/web.sh"
    require_packages "${build_packages[@]}" "${web_build_packages[@]}"
    build_web_page
    echo "The web page: $web_page"
    [ -z "${DISPLAY:-}" ] || ! command -v xdg-open >/dev/null || xdg-open "$web_page"
    exit 0
fi

program=volumetric-fog
title="OpenGL Demo - Volumetric Fog (EXT_fog_coord)"
if [ $form = shaders ]; then
    program=volumetric-fog-shaders
    title="OpenGL Demo - Volumetric Fog (shaders, OpenGL 3.3)"
fi

# On a display, the program needs only a way to ask whether the display answers; without one, a
# virtual display and the tools to capture its window.
if [ -n "${DISPLAY:-}" ]; then
    require_packages "${build_packages[@]}" "${display_check_packages[@]}"
else
    require_packages "${build_packages[@]}" "${virtual_display_packages[@]}"
fi
build_program

cd "$root/build-program" # the program reads floor.bmp and wall.bmp from its working directory
# The companion answers --help before it opens a display, so it needs none for that.
for option in "${options[@]}"; do
    [ "$option" != --help ] || exec "./$program" "${options[@]}"
done
fallback="No display"
if [ -n "${DISPLAY:-}" ]; then
    # Without xdpyinfo there is no asking; the toolkit then says itself if the display fails.
    command -v xdpyinfo >/dev/null || exec "./$program" "${options[@]}"
    if refusal=$(xdpyinfo 2>&1 >/dev/null); then
        exec "./$program" "${options[@]}"
    fi
    refusal=$(tr -s '[:space:]' ' ' <<<"$refusal")
    fallback="The display $DISPLAY does not answer (${refusal% })"
    require_packages "${virtual_display_packages[@]}"
fi

screenshot="$root/build-program/$program.png"
# Generous, so that a slow or busy machine still gets there; a normal one takes well under a
# second for each.
patience=120
scratch=$(mktemp -d)
server=""
running=""
capturing=""
cleanup() {
    # The program first, so that it does not see its server vanish.
    [ -z "$capturing" ] || { kill "$capturing" 2>/dev/null; wait "$capturing" 2>/dev/null; } || true
    [ -z "$running" ] || { kill "$running" 2>/dev/null; wait "$running" 2>/dev/null; } || true
    [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; } || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb writes the display number it chose once it accepts connections.
Xvfb -displayfd 3 -screen 0 640x640x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
server=$!
deadline=$((SECONDS + patience))
while [ ! -s "$scratch/display" ] && kill -0 "$server" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
    sleep 0.1
done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$scratch/display")"
echo "$fallback: running on the virtual display $DISPLAY"

# The program prints a line only when it finds no EXT_fog_coord, and its window then stays
# black: that black window is its frame. The companion prints one when it cannot draw at all, and
# ends; one that refuses its options says why on standard error and ends with status 2.
"./$program" "${options[@]}" >"$scratch/output" &
running=$!

# capture-frame saves the window once it shows its finished frame, or the black window of a
# program that said it cannot fog; it gives up, saying why, after $patience seconds.
./capture-frame --said "$scratch/output" --seconds "$patience" "$title" "$screenshot" &
capturing=$!
wait -n -p ended "$running" "$capturing" && status=0 || status=$?
cat "$scratch/output"
if [ "$ended" = "$running" ]; then
    running=""
    # The companion has said in a line of its own what is wrong with its options: status 2.
    [ $status -ne 2 ] || exit 2
    echo "The program ended (status $status) before its frame was captured" >&2
    exit 1
fi
capturing=""
[ $status -eq 0 ] || exit 1
echo "Screenshot of the window: $screenshot"
