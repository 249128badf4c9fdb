#!/usr/bin/env bash
# spacedCloneTest.sh SOURCE SCRATCH VERSION: copies the files of the checkout SOURCE that git knows
# (tracked, or new and not ignored), or all of a SOURCE that is no checkout, to "SCRATCH/My
# Projects/fog é", a folder whose path has a space and a letter outside ASCII, as a user's folders
# on Windows have as a rule, and there builds and runs what a user builds and runs, each the way a
# user does: the program and its shader companion through ./run.sh, without a display, saving their
# frames; the web page through ./run.sh web, where Emscripten is; both Windows builds, where the
# cross compiler and Wine are, as test.sh builds them; the figure through scripts/figure.sh; and,
# where the page was built, the page's tests in the figure's build, in headless Chromium. Each step
# must end with status 0 and leave its output file; every step runs, and each failure says which
# step, with the end of its output. The copy is removed once every step has passed, and left for a
# look otherwise.
#
# freeglut's download for the Windows builds, in SOURCE/dependencies/ where one has been made,
# is shared through a link rather than fetched again; its build is the copy's own.
set -uo pipefail
source=$1
scratch=$2
version=$3
copy="$scratch/My Projects/fog é"

rm -rf "$scratch"
mkdir -p "$copy" || exit 1
if files=$(git -C "$source" ls-files --cached --others --exclude-standard 2>/dev/null); then
    while IFS= read -r file; do
        # A tracked file deleted in the checkout is not copied.
        [ -e "$source/$file" ] || continue
        (cd "$source" && cp -p --parents -- "$file" "$copy/") || exit 1
    done <<<"$files"
else
    # Not a git checkout, as an unpacked archive: everything but the builds and the downloads.
    tar -C "$source" --exclude='./build*' --exclude=./dependencies -cf - . | tar -C "$copy" -xf - ||
        exit 1
fi
[ ! -d "$source/dependencies" ] || ln -s "$source/dependencies" "$copy/dependencies" || exit 1
# The figure step must make its figure, not find the copied one.
rm -f "$copy/docs/fog-figure.svg"

# These builds run beside the rest of the suite, which starts programs that must not starve.
export CMAKE_BUILD_PARALLEL_LEVEL=4
unset DISPLAY

failed=()
# step NAME "OUTPUT..." COMMAND...: runs COMMAND in the copy, and checks that it ends with status
# 0 and that each OUTPUT, a path in the copy, exists then.
step() {
    local name=$1 outputs=$2 status=0 output
    shift 2
    echo "$name: $*"
    (cd "$copy" && "$@") >"$scratch/$name.log" 2>&1 || status=$?
    if [ $status -ne 0 ]; then
        tail -n 30 "$scratch/$name.log" >&2
        echo "$name failed (status $status) in $copy: $*" >&2
        failed+=("$name")
        return
    fi
    for output in $outputs; do
        if [ ! -s "$copy/$output" ]; then
            tail -n 30 "$scratch/$name.log" >&2
            echo "$name ended with status 0 but left no $copy/$output" >&2
            failed+=("$name")
            return
        fi
    done
}

# possible CHECK: whether the scripts say that this machine can make that build.
possible() {
    (cd "$copy" && source scripts/setup.sh && source scripts/web.sh && source scripts/windows.sh &&
        "$1")
}

step program build-program/volumetric-fog.png ./run.sh
step shaders build-program/volumetric-fog-shaders.png ./run.sh shaders
if possible web_build_possible; then
    step web build-web/volumetric-fog.html ./run.sh web
fi
if possible windows_build_possible; then
    step windows \
        "build-windows/volumetric-fog-$version-win64.zip build-windows-dll/volumetric-fog.exe
         build-windows-dll/volumetric-fog-shaders.exe build-windows-dll/libfreeglut.dll" \
        bash -c 'source scripts/setup.sh && source scripts/windows.sh && build_windows'
fi
step figure docs/fog-figure.svg scripts/figure.sh
if [ -s "$copy/build-web/volumetric-fog.html" ]; then
    step page-tests "" bash -c \
        'cmake --build --preset default --target page-test && ctest --test-dir build/tests/web --parallel 4'
fi

if [ ${#failed[@]} -ne 0 ]; then
    echo "Failed from a folder named like \"My Projects/fog é\": ${failed[*]}" >&2
    exit 1
fi
rm -rf "$scratch"
echo "Every step passed in $copy"
