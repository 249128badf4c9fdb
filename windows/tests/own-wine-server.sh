#!/bin/sh
# own-wine-server.sh WINESERVER COMMAND...: runs COMMAND, one test that starts Windows programs
# under Wine, with a Wine prefix and a wineserver of its own.
#
# Wine programs that share a prefix share its wineserver, and Debian's wineserver ends as soon as
# its last program has (it runs with -p0). Tests that ran side by side on one prefix now and then
# hung on a busy machine: a program that reached the server as it was ending waited for ever, the
# server gone, and its window never appeared.
#
# So each test gets a prefix of its own beside WINEPREFIX, the shared one, and with it a server of
# its own: Wine keeps one server for each prefix folder. The prefix holds a copy of the shared
# registry, which a wineserver writes back when it ends, and of dosdevices, whose links Wine
# renews in each session; its drive C: is the shared one, a link, since the tests only read from
# it. It leaves out the shared prefix's file wineserver, which names the folder of the server's
# socket in TMPDIR, so that the test's server gets a folder of its own, which this script can
# remove. The server is started before COMMAND and kept going while COMMAND's programs come and
# go, so that a program that starts as another ends never meets a server on its way out.
#
# COMMAND then takes this script's place, so that CTest sees its own status or signal. A watcher
# waits for it to end, however it does, and then stops the server with --kill's SIGINT, on which
# the server ends every Wine process it serves before itself (on SIGTERM it ends alone, and leaves
# the test's Wine services stuck for ever); then it removes the prefix and the server's folder.
# That takes about two seconds, after the test's result. Before the shared prefix is made, as when
# the first build lists the tests, COMMAND just runs.
set -u
wineserver=$1
shift
shared=$WINEPREFIX
[ -f "$shared/system.reg" ] || exec "$@"

own=$(mktemp -d "$shared-of-a-test.XXXXXX") || exit
WINEPREFIX=$own
export WINEPREFIX

stopServerAndRemovePrefix() {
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

# The watcher, started before anything that it might have to clean up. The inner subshell is
# handed to init when the outer one ends at once, and so stands outside the test's process tree,
# which CTest kills whole when a test runs out of time; it ignores the signals of Ctrl-C and of a
# closed terminal, which reach the test's whole process group.
testProcess=$$
(
    (
        trap '' INT HUP TERM
        while kill -0 "$testProcess" 2>/dev/null; do
            sleep 0.2
        done
        stopServerAndRemovePrefix
    ) </dev/null >/dev/null 2>&1 &
)

# The server gets no standard output or error: it would hold them open for as long as it runs,
# and CTest waits for a test's to close. Should the watcher itself be killed, the server still
# ends by itself two minutes after its last program, CTest's limit for a whole test.
if ! cp -p "$shared"/*.reg "$shared/.update-timestamp" "$own"/ ||
    ! cp -pR "$shared/dosdevices" "$own"/ || ! ln -s "$shared/drive_c" "$own/drive_c" ||
    ! "$wineserver" --persistent=120 </dev/null >/dev/null 2>&1; then
    echo "$0: could not start a wineserver on a copy of $shared" >&2
    exit 1
fi

exec "$@"
