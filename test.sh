#!/usr/bin/env bash
# Builds the program and its tests twice, as they ship (the default preset) and with
# AddressSanitizer and UndefinedBehaviorSanitizer (sanitize), and runs the whole suite through
# CTest in both builds, the first also against the Windows programs, cross-built (the windows and
# windows-dll presets) and run under Wine (the wine preset); then fuzzes the texture file reader for
# a minute in a clang build (fuzz). The web page is built as well (web), where Emscripten is, and
# the first suite opens it in headless Chromium. The tests that need a display start a private
# virtual X server of their own. Arguments go to every ctest run, so `./test.sh -R DrawnFrame` runs
# the tests of the drawn frame only; a filter may then match nothing in a build, the fuzz build
# above all, which holds the fuzzing test alone. It ends with a line for each reason that tests
# skipped for, in each build, with how many, and their number in all, and fails where a filter
# matched no test in any build.
set -euo pipefail

usage() {
    cat <<'EOF'
usage: ./test.sh [CTEST-OPTION...]
Builds the program and its tests (also with the sanitizers, for Windows and for the web where
those tools are here), runs every suite, and ends with a line for each reason that tests
skipped for, with their build and number, and a line with their number in all.
The options go to each ctest run; these are taken:
  -R REGEX, -E REGEX, -L REGEX, -LE REGEX   run only the tests whose names (or labels) match,
                                            or leave them out: ./test.sh -R DrawnFrame
  -V, -VV, --output-on-failure, --stop-on-failure, --rerun-failed, -N, -Q, -U,
  --repeat MODE:N, --timeout SECONDS, -I SPEC, and their long forms (--tests-regex REGEX ...)
  --help                                    shows this
EOF
}
# ctest's options that the suites can take, and those of them that take a value.
ctest_options=" -V --verbose -VV --extra-verbose --output-on-failure --stop-on-failure
    --rerun-failed -N --show-only -Q --quiet -U --union --progress "
ctest_options_with_value=" -R --tests-regex -E --exclude-regex -L --label-regex -LE
    --label-exclude --repeat --timeout -I --tests-information "
value_next=""
for argument in "$@"; do
    if [ -n "$value_next" ]; then
        value_next=""
        continue
    fi
    case "$argument" in
    -h | --help)
        usage
        exit 0
        ;;
    esac
    if [[ $ctest_options_with_value == *[[:space:]]"$argument"[[:space:]]* ]]; then
        value_next=$argument
    elif [[ $ctest_options != *[[:space:]]"$argument"[[:space:]]* ]]; then
        echo "test.sh: unknown argument: $argument" >&2
        usage >&2
        exit 2
    fi
done
if [ -n "$value_next" ]; then
    echo "test.sh: $value_next needs a value" >&2
    usage >&2
    exit 2
fi

source "$(dirname "$0")/scripts/setup.sh"
source "$(dirname "$0")/scripts/windows.sh"
source "$(dirname "$0")/scripts/web.sh"

require_packages "${build_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}" \
    "${web_build_packages[@]}" "${web_test_packages[@]}"

# The skipped tests of every suite that ran, a line for each reason, also when one fails.
trap 'skipped_summary "${skipped_records[@]}"' EXIT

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

# A filter that matches nothing anywhere is most likely a typo: say so rather than pass.
if [ "$tests_run" -eq 0 ]; then
    echo "test.sh: no test in any build matched: $*" >&2
    exit 1
fi
