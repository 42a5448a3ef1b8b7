#!/usr/bin/env bash
# The standalone's CPU use with its editor open and nothing playing, pointer outside the window:
# the process's CPU ticks (utime + stime of /proc/PID/stat) over a stretch of seconds, as a share
# of one core, and the same from the scheduler's nanosecond run times of all its threads, which
# also count the short wake-ups that ticks miss. Each width is measured ROUNDS times (default 3);
# the median is printed.
# With BASELINE set to another build of the standalone, its runs alternate with the first's, so
# that the machine's drift weighs on both alike, and both medians are printed.
# usage: bench/idle-editor.sh STANDALONE [WIDTH...]   (default widths 1200 2400)
#        SECONDS_TO_MEASURE (default 10), ROUNDS (default 3), BASELINE (unset)
set -eu
app=${1:?usage: idle-editor.sh STANDALONE [WIDTH...]}
shift
widths=${*:-1200 2400}
seconds=${SECONDS_TO_MEASURE:-10}
rounds=${ROUNDS:-3}
baseline=${BASELINE:-}
for a in "$app" ${baseline:+"$baseline"}; do
    [ -x "$a" ] || { echo "error: $a is not an executable" >&2; exit 1; }
done
command -v xvfb-run > /dev/null || { echo "error: xvfb-run is not installed" >&2; exit 1; }
hz=$(getconf CLK_TCK)

measure() {
    local program=$1 width=$2 home
    home=$(mktemp -d /tmp/wender-idle-XXXXXX)
    mkdir -p "$home/.config/The Wender"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES><VALUE name="editorWidth" val="%s"/></PROPERTIES>\n' \
        "$width" > "$home/.config/The Wender/The Wender.settings"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        xvfb-run -a -s "-screen 0 2600x1600x24" bash -c '
        "$0" > /dev/null 2>&1 &
        pid=$!
        sleep 4   # opening, first paints
        ticks() { awk "{ print \$14 + \$15 }" /proc/$pid/stat; }
        ns() { cat /proc/$pid/task/*/schedstat 2> /dev/null | awk "{ t += \$1 } END { printf \"%d\", t }"; }
        t0=$(ticks); n0=$(ns)
        sleep "$1"
        t1=$(ticks); n1=$(ns)
        kill $pid; wait $pid 2> /dev/null || true
        echo $((t1 - t0)) $((n1 - n0))' "$program" "$seconds"
    rm -rf "$home"
}

summary() {
    awk -v hz="$hz" -v s="$seconds" -v label="$1" '
        { ticks[NR] = 100 * $1 / hz / s; runs[NR] = 100 * $2 / 1e9 / s }
        function median(a, n,   i, j, t) {
            for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        END { printf "%s: %.2f %% of a core by ticks, %.2f %% by run time (median of %d runs of %d s)\n",
                     label, median(ticks, NR), median(runs, NR), NR, s }'
}

for width in $widths; do
    results="" before=""
    for ((r = 0; r < rounds; ++r)); do
        [ -n "$baseline" ] && before+="$(measure "$baseline" "$width")"$'\n'
        results+="$(measure "$app" "$width")"$'\n'
    done
    [ -n "$baseline" ] && printf '%s' "$before" | summary "width $width, baseline"
    printf '%s' "$results" | summary "width $width"
done
