# Shared by run.sh and test.sh: installs the Debian packages that are missing, and configures,
# builds and tests the builds that CMakePresets.json names. Sourced, not run.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Compiler, CMake and Ninja, which the presets build with, OpenGL with Mesa's software renderers,
# GLU and freeglut, GLM, the shader companion's matrices, and zlib, which compresses
# capture-frame's PNG.
build_packages=(g++ cmake ninja-build libgl-dev libgl1-mesa-dri libglu1-mesa-dev freeglut3-dev libx11-dev
    libglm-dev zlib1g-dev)
# xdpyinfo, which tells whether the display named by DISPLAY answers.
display_check_packages=(x11-utils)
# A virtual X server for machines without a display, on which capture-frame saves the window.
virtual_display_packages=(xvfb)
# The tests' own virtual X servers; GoogleTest and Google Benchmark; apitrace to record the
# OpenGL calls of a real run; clang with its libFuzzer and sanitizer runtimes for fuzzing the
# texture file reader; netpbm's bmptopnm, an independent reader of the shipped pictures, and its
# pngtopnm, of run.sh's screenshot.
test_packages=(xvfb googletest libgtest-dev libbenchmark-dev apitrace apitrace-tracers clang
    libclang-rt-14-dev netpbm)

# require_packages PACKAGE...: installs those of the Debian packages named that are missing, as
# root or through a sudo that asks for no password, and fails saying what to install where it can
# do neither. Where there is no dpkg-query or apt-get to do that, it names them in one line and
# goes on, and CMake says what it cannot find.
require_packages() {
    if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
        echo "No apt-get or dpkg-query here, so nothing is installed; this needs what these" \
            "Debian packages hold: $*" >&2
        return 0
    fi
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=() why=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            why="not root, and no sudo"
        elif ! sudo -n true 2>/dev/null; then
            why="not root, and sudo asks for a password"
        fi
        if [ -n "$why" ]; then
            echo "Missing Debian packages ($why): as root, run" \
                "apt-get install --no-install-recommends ${missing[*]}" >&2
            return 1
        fi
        sudo=(sudo -n)
    fi
    echo "Installing ${missing[*]}" >&2
    quietly "${sudo[@]}" apt-get update &&
        quietly "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y \
            --no-install-recommends "${missing[@]}"
}

# quietly COMMAND...: runs the command with its output kept out of sight, and shows that output if
# the command fails.
quietly() {
    local log status=0
    log=$(mktemp)
    "$@" >"$log" 2>&1 || status=$?
    [ $status -eq 0 ] || { cat "$log" >&2; echo "Failed (status $status): $*" >&2; }
    rm -f "$log"
    return $status
}

# build_program: configures and builds the program preset: the executable with its pictures, its
# shader companion, and make-textures, which paints them.
build_program() {
    with_build_folder_locked "$root/build-program" build_preset program
}

# with_build_folder_locked FOLDER COMMAND...: runs the command holding a lock on the build folder,
# made if need be, so that scripts started at once take turns to build there: the second waits
# for the first's build, then finds little or nothing left to do.
with_build_folder_locked() {
    local folder=$1
    shift
    mkdir -p "$folder"
    # Descriptor 9 holds the folder open, and with it the lock, while the command runs.
    {
        if ! flock -n 9; then
            echo "Waiting for the build that is running in $folder" >&2
            flock 9
        fi
        "$@"
    } 9<"$folder"
}

# build_preset PRESET [CMAKE-OPTION...] [--target TARGET...]: configures the preset with the options
# given and builds it, all of it or the targets named. A build folder whose cache no longer fits
# the tree (one that names a toolchain file since moved, say) is configured once more afresh.
build_preset() {
    local preset=$1 options=() targets=()
    shift
    while [ $# -gt 0 ] && [ "$1" != --target ]; do
        options+=("$1")
        shift
    done
    [ $# -eq 0 ] || { shift; targets=(--target "$@"); }
    (cd "$root" && {
        cmake --preset "$preset" "${options[@]}" >/dev/null || {
            echo "Configuring the $preset build again, from a fresh cache" >&2
            cmake --preset "$preset" --fresh "${options[@]}" >/dev/null
        }
    } && cmake --build --preset "$preset" "${targets[@]}")
}

# test_preset PRESET [CTEST-ARGUMENT...]: runs the preset's tests, as many at a time as there are
# processors, adds a record for each test that skipped (the preset, the test and its reason, split
# by tabs) to skipped_records, and the number of tests it ran to tests_run.
skipped_records=()
tests_run=0
test_preset() {
    local preset=$1 output status=0 folder record ran
    shift
    output=$(mktemp)
    (cd "$root" && ctest --preset "$preset" --parallel "$(nproc)" "$@") | tee "$output" || status=$?
    ran=$(sed -n 's/^.* tests failed out of \([0-9][0-9]*\)$/\1/p' "$output" | tail -n 1)
    tests_run=$((tests_run + ${ran:-0}))
    folder=$(sed -n 's/^Test project //p' "$output" | head -n 1)
    if [ -n "$folder" ] && [ -f "$folder/Testing/Temporary/LastTest.log" ]; then
        while IFS= read -r record; do
            skipped_records+=("$record")
        done < <(skipped_tests "$output" "$folder/Testing/Temporary/LastTest.log" "$preset" \
            "$(no_page_reason "$folder" "$preset")")
    fi
    rm -f "$output"
    return $status
}

# What the web page's tests say where a build has no page to open them on
# (tests/web/pageInBrowser.cpp): one of two reasons, which that build's cache tells apart.
web_tests_either_reason="this build was given no web build (FOG_WEB_BUILD) or found no Emscripten (em++)"

# no_page_reason FOLDER PRESET: which of the two it is for the build in FOLDER. The sanitize preset
# is given no web build on purpose: the page is opened in the first suite alone, as the sanitizers
# reach neither the browser nor the page, which Emscripten builds.
no_page_reason() {
    local cache=$1/CMakeCache.txt web_build emscripten
    web_build=$(sed -n 's/^FOG_WEB_BUILD:[A-Z]*=//p' "$cache" 2>/dev/null)
    emscripten=$(sed -n 's/^FOG_EMSCRIPTEN:[A-Z]*=//p' "$cache" 2>/dev/null)
    if [ -z "$web_build" ]; then
        echo "the $2 build is not given the web build (its FOG_WEB_BUILD is empty), on purpose:" \
            "the page is tested once, in the first build's suite, as the sanitizers reach neither" \
            "the browser nor the page"
    elif [ -z "$emscripten" ] || [[ $emscripten == *-NOTFOUND ]]; then
        echo "the $2 build found no Emscripten (em++), so it takes the page in $web_build for" \
            "none: install Debian's emscripten"
    fi
}

# skipped_tests CTEST-OUTPUT LOG PRESET [NO-PAGE-REASON]: a record for each test that CTest's output
# lists as skipped, with the reason that its output in CTest's log gives: the message after
# GoogleTest's "Skipped", or else the last line the test wrote. A reason that leaves open why there
# is no web page gives NO-PAGE-REASON in its place, from there on, where that is given.
skipped_tests() {
    awk -v label="$3" -v eitherReason="$web_tests_either_reason" -v noPage="${4:-}" '
        # CTest'"'"'s own output: the list that follows "The following tests did not run:".
        FNR == NR {
            if ($0 ~ /^The following tests did not run:/) { listing = 1; next }
            if (listing && $0 ~ /\(Skipped\)$/) {
                name = $0
                sub(/^[ \t]*[0-9]+ - /, "", name)
                sub(/ \(Skipped\)$/, "", name)
                skipped[name] = 1
                order[++count] = name
            } else
                listing = 0
            next
        }
        # The log: each test'"'"'s block, its output between "Output:" and "<end of output>".
        /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); next }
        /^Output:$/ { inOutput = 1; started = 0; reason = ""; last = ""; taking = marked = 0; next }
        inOutput && /^<end of output>$/ {
            inOutput = 0
            if (name in skipped) because[name] = marked ? reason : last
            next
        }
        inOutput {
            if (!started) { started = 1; next } # the line of dashes under "Output:"
            if ($0 ~ /^\[  SKIPPED \]/) { taking = 0; next }
            if (taking && $0 != "") reason = reason == "" ? $0 : reason " " $0
            if ($0 ~ /: Skipped$/) taking = marked = 1
            else if (!marked && $0 != "") last = $0
        }
        END {
            for (i = 1; i <= count; ++i) {
                shown = order[i]
                sub(/  # GetParam\(\) = .*$/, "", shown)
                why = because[order[i]] != "" ? because[order[i]] : "no reason given"
                at = index(why, eitherReason)
                if (noPage != "" && at > 0) why = substr(why, 1, at - 1) noPage
                gsub(/\t/, " ", why)
                print label "\t" shown "\t" why
            }
        }' "$1" "$2"
}

# skipped_summary RECORD...: one line for each preset and reason of the skipped tests' records,
# with how many tests gave it and the first of them, in the order they came, and a line with the
# number in all; nothing where none skipped.
skipped_summary() {
    [ $# -gt 0 ] || return 0
    printf '%s\n' "$@" | awk -F '\t' '
        {
            key = $1 "\t" $3
            if (!(key in count)) { order[++groups] = key; first[key] = $2 }
            ++count[key]
        }
        END {
            for (i = 1; i <= groups; ++i) {
                key = order[i]
                split(key, part, "\t")
                n = count[key]
                tests = n == 1 ? "1 test, " first[key] : n " tests, " first[key] " and " n - 1 " more"
                print "Skipped (" part[1] "): " tests ": " part[2]
            }
            print "Skipped: " NR (NR == 1 ? " test" : " tests") " in all"
        }'
}
