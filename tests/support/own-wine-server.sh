#!/bin/sh
# own-wine-server.sh WINESERVER COMMAND...: runs COMMAND, one test that starts Windows programs
# under Wine, with a wineserver of its own, and ends with COMMAND's status.
#
# Wine programs that share a prefix share its wineserver, and Debian's wineserver ends as soon as
# its last program has (it runs with -p0). Tests that ran side by side on one prefix now and then
# hung on a busy machine: a program that reached the server as it was ending waited for ever, the
# server gone, and its window never appeared.
#
# So each test gets a prefix of its own beside WINEPREFIX, the shared one: a copy of its registry,
# which a wineserver writes back when it ends, and the same drive C:, a link, since the tests only
# read from it. Without the shared prefix's note of its server's folder, Wine gives the prefix a
# server of its own. This script starts it before COMMAND and keeps it going while COMMAND's
# programs come and go, so that a program that starts as another ends never meets a server on its
# way out. Afterwards it stops that server with --kill's own signal, on which the server ends every
# Wine process of the test before itself (on SIGTERM it ends alone, and leaves the test's Wine
# services stuck for ever), and removes the prefix and the server's folder. The server takes up to
# two seconds to end, so that is done in the background, and the test's result does not wait for
# it. Should the test be killed, the server still ends by itself two minutes after its last
# program. Before the shared prefix is made (when CTest lists the tests), COMMAND just runs.
set -u
wineserver=$1
shift
shared=$WINEPREFIX
[ -f "$shared/system.reg" ] || exec "$@"

own=$(mktemp -d "$shared-of-a-test.XXXXXX") || exit
cleanUp() {
    "$wineserver" --kill 2>/dev/null
    "$wineserver" --wait
    # Debian's Wine keeps the server's folder in TMPDIR, named in the prefix's file wineserver.
    if serverFolder=$(cat "$own/wineserver" 2>/dev/null); then
        case $serverFolder in
        wine-??????) rm -rf "${TMPDIR:-/tmp}/$serverFolder" ;;
        esac
    fi
    rm -rf "$own"
}
trap 'cleanUp; exit 130' INT
trap 'cleanUp; exit 143' TERM

WINEPREFIX=$own
export WINEPREFIX
# .update-timestamp tells Wine that the prefix is up to date, so that it does not update it again.
# The server gets no standard output or error, which it would hold open for as long as it runs,
# and CTest waits for the test's to close.
if ! cp -p "$shared"/*.reg "$shared/.update-timestamp" "$own"/ ||
    ! cp -pR "$shared/dosdevices" "$own"/ || ! ln -s "$shared/drive_c" "$own/drive_c" ||
    ! "$wineserver" --persistent=120 </dev/null >/dev/null 2>&1; then
    echo "$0: could not start a wineserver on a copy of $shared" >&2
    cleanUp
    exit 1
fi

"$@"
status=$?
trap - INT TERM
cleanUp </dev/null >/dev/null 2>&1 &
exit $status
