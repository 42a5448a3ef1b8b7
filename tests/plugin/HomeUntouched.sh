#!/usr/bin/env bash
# Runs a test program that opens, resizes and closes editors with HOME and the XDG folders pointing
# at a stand-in for a user's home, and fails if anything was written there.
# usage: HomeUntouched.sh PROGRAM [ARGS...]
set -u
home=$(mktemp -d /tmp/wender-user-home-XXXXXX) || exit 1
trap 'rm -rf "$home"' EXIT
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" "$@" > "$home.log" 2>&1
status=$?
if [ $status -ne 0 ]; then
    cat "$home.log"; rm -f "$home.log"
    echo "the test program failed"
    exit 1
fi
rm -f "$home.log"
written=$(find "$home" -mindepth 1 | head -5)
if [ -n "$written" ]; then
    echo "the test program wrote into the user's home:"
    echo "$written"
    exit 1
fi
echo "the user's home is untouched"
