#!/usr/bin/env bash
# Command-line checks of wender-render: every error case exits non-zero with one line on stderr
# and writes nothing; renders are byte-for-byte repeatable.
# usage: RenderCliTest.sh path/to/wender-render work-dir
set -u
render="$1"
work="$2"
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
# User presets go to a data folder of the test's own, never the user's.
export HOME="$work/home" XDG_DATA_HOME="$work/data"
presets="$XDG_DATA_HOME/The Wender/Presets"
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect_error NAME ARGS...: non-zero exit, exactly one stderr line, no out.wav written.
expect_error() {
    local name="$1"; shift
    rm -f out.wav
    "$render" "$@" > stdout.txt 2> stderr.txt
    local status=$?
    [ "$status" -ne 0 ] || fail "$name: exit status 0"
    [ "$(wc -l < stderr.txt)" -eq 1 ] || fail "$name: expected one line on stderr, got: $(cat stderr.txt)"
    grep -q '^wender-render: ' stderr.txt || fail "$name: message not prefixed: $(cat stderr.txt)"
    [ ! -e out.wav ] || fail "$name: out.wav was written"
}

# A short input: the demo phrase rendered through a clean chain.
"$render" --set harm_on=0 --set gate_on=0 --set enhance_on=0 in.wav 2> /dev/null || fail "rendering the demo phrase"
[ -s in.wav ] || fail "demo render wrote nothing"
echo "not audio" > text.wav
cp in.wav keep.wav

expect_error "missing input" missing.wav out.wav
expect_error "unreadable input" text.wav out.wav
expect_error "unknown preset" --preset "No Such Preset" in.wav out.wav
expect_error "preset index out of range" --preset 99 in.wav out.wav
expect_error "unknown parameter" --set no_such_param=1 in.wav out.wav
expect_error "value not a number" --set harm_lead=loud in.wav out.wav
expect_error "value with trailing text" --set harm_lead=3dB in.wav out.wav
expect_error "missing MIDI file" --midi missing.mid in.wav out.wav
expect_error "unreadable MIDI file" --midi text.wav in.wav out.wav
expect_error "missing sidechain" --sidechain missing.wav in.wav out.wav
expect_error "bad block size" --block 0 in.wav out.wav
expect_error "unknown option" --frobnicate in.wav out.wav
expect_error "no output" --preset 0

# OUT naming IN: refused, IN untouched (also through another spelling of the path).
"$render" in.wav in.wav 2> stderr.txt && fail "same file: exit status 0"
[ "$(wc -l < stderr.txt)" -eq 1 ] || fail "same file: expected one line on stderr"
"$render" in.wav ./sub/../in.wav 2> /dev/null && fail "same file by another path: exit status 0"
cmp -s in.wav keep.wav || fail "IN was modified"

# The demo phrase twice through a preset: identical bytes, 32-bit float WAV.
"$render" --preset "Octaves" a.wav 2> /dev/null || fail "render a"
"$render" --preset "Octaves" b.wav 2> /dev/null || fail "render b"
cmp -s a.wav b.wav || fail "two renders of the demo phrase differ"
fmt=$(grep -obUa 'fmt ' a.wav | head -1 | cut -d: -f1)
[ -n "$fmt" ] || fail "output has no fmt chunk"
[ "$(od -An -tu2 -j$((fmt + 8)) -N2 a.wav | tr -d ' ')" = "3" ] || fail "output is not IEEE float"
[ "$(od -An -tu2 -j$((fmt + 22)) -N2 a.wav | tr -d ' ')" = "32" ] || fail "output is not 32-bit"

# The block size changes nothing in the result.
"$render" --preset "Octaves" --block 7 c.wav 2> /dev/null || fail "render with 7-sample blocks"
cmp -s a.wav c.wav || fail "7-sample blocks render differently from 512-sample blocks"

# --align keeps the length; presets by index and parameters in their own units are accepted.
"$render" --align --preset 3 --set harm_mode=1 --set v1_interval=-12 --block 100 in.wav aligned.wav 2> /dev/null || fail "aligned render"
[ "$(stat -c %s aligned.wav)" -eq $(( $(stat -c %s in.wav) )) ] || fail "aligned output length differs from the input's"

# With every stage off, --align gives the input back sample for sample (through the soft clipper).
"$render" --align --set harm_on=0 --set gate_on=0 --set enhance_on=0 in.wav clean.wav 2> /dev/null || fail "clean aligned render"
samples() { local d; d=$(grep -obUa 'data' "$1" | head -1 | cut -d: -f1); od -An -v -tf4 -j$((d + 8)) -N400000 "$1" | tr -s ' ' '\n' | grep -v '^$'; }
paste <(samples in.wav) <(samples clean.wav) | awk '
    { x = $1; y = x * (27 + x * x) / (27 + 9 * x * x); d = $2 - y; if (d < 0) d = -d; if (d > worst) worst = d; if (x != 0) signal = 1; n++ }
    END { if (n < 100000 || worst > 1e-6 || ! signal) { print "worst " worst " over " n; exit 1 } }' || fail "--align does not line the output up with the input"

# Lists.
[ "$("$render" --list-presets | wc -l)" -eq 24 ] || fail "--list-presets does not list 24 presets"
[ "$("$render" --list-params | wc -l)" -eq 46 ] || fail "--list-params does not list 46 parameters"

# Progress on stderr only for long inputs: 6 s of 16-bit mono silence at 48 kHz.
"$render" --preset 0 in.wav short.wav 2> progress.txt || fail "short render"
grep -q '%' progress.txt && fail "progress shown for a short input"
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
bytes=576000
{
    printf 'RIFF'; printf "$(le32 $((36 + bytes)))"; printf 'WAVEfmt '; printf "$(le32 16)"
    printf '\x01\x00\x01\x00'; printf "$(le32 48000)"; printf "$(le32 96000)"; printf '\x02\x00\x10\x00'
    printf 'data'; printf "$(le32 $bytes)"; head -c $bytes /dev/zero
} > long.wav
"$render" long.wav long-out.wav 2> progress.txt || fail "long render"
grep -q '100%' progress.txt || fail "no progress bar for a 6 s input"

# MIDI notes reach the engine: in MIDI mode a held C4 makes a voice sing, repeatably.
{
    printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0'
    printf 'MTrk\x00\x00\x00\x0d'
    printf '\x00\x90\x3c\x64'       # note on C4 at 0
    printf '\x87\x40\x80\x3c\x00'   # note off after 960 ticks (1 s at 120 bpm)
    printf '\x00\xff\x2f\x00'        # end of track
} > c4.mid
"$render" --preset "MIDI keys" --midi c4.mid in.wav midi-a.wav 2> /dev/null || fail "MIDI render a"
"$render" --preset "MIDI keys" --midi c4.mid in.wav midi-b.wav 2> /dev/null || fail "MIDI render b"
"$render" --preset "MIDI keys" in.wav no-midi.wav 2> /dev/null || fail "render without MIDI"
cmp -s midi-a.wav midi-b.wav || fail "two MIDI renders differ"
cmp -s midi-a.wav no-midi.wav && fail "the MIDI file made no difference"

# A sidechain file is accepted when its rate matches.
"$render" --sidechain in.wav long.wav side-out.wav 2> /dev/null || fail "render with a sidechain"
cmp -s side-out.wav long-out.wav && fail "the sidechain never stood in for the silent input"

# Stereo in, stereo out.
bytes=96000
{
    printf 'RIFF'; printf "$(le32 $((36 + bytes)))"; printf 'WAVEfmt '; printf "$(le32 16)"
    printf '\x01\x00\x02\x00'; printf "$(le32 48000)"; printf "$(le32 192000)"; printf '\x04\x00\x10\x00'
    printf 'data'; printf "$(le32 $bytes)"; head -c $bytes /dev/zero
} > stereo.wav
"$render" --preset 0 stereo.wav stereo-out.wav 2> /dev/null || fail "stereo render"
fmt=$(grep -obUa 'fmt ' stereo-out.wav | head -1 | cut -d: -f1)
[ "$(od -An -tu2 -j$((fmt + 10)) -N2 stereo-out.wav | tr -d ' ')" = "2" ] || fail "stereo input did not give stereo output"

# A mono file renders in stereo by default with the lead in the centre; --mono keeps it mono.
channels() { local f; f=$(grep -obUa 'fmt ' "$1" | head -1 | cut -d: -f1); od -An -tu2 -j$((f + 10)) -N2 "$1" | tr -d ' '; }
"$render" --mono --set harm_on=0 --set gate_on=0 --set enhance_on=0 mono.wav 2> /dev/null || fail "mono render of the demo"
[ "$(channels mono.wav)" = "1" ] || fail "--mono did not write a mono file"
"$render" --set harm_on=0 --set gate_on=0 --set enhance_on=0 mono.wav centred.wav 2> /dev/null || fail "mono file to stereo"
[ "$(channels centred.wav)" = "2" ] || fail "a mono file did not render in stereo"
samples centred.wav | paste - - | awk '{ d = $1 - $2; if (d < 0) d = -d; if (d > worst) worst = d; if ($1 != 0) signal = 1 }
    END { if (worst > 0 || ! signal) { print "worst " worst; exit 1 } }' || fail "the lead of a mono file is not centred"
"$render" --preset "Gospel stack" mono.wav spread.wav 2> /dev/null || fail "mono file through a preset"
samples spread.wav | paste - - | awk '{ d = $1 - $2; if (d < 0) d = -d; if (d > worst) worst = d }
    END { if (worst < 1e-3) { print "worst " worst; exit 1 } }' || fail "the voices of a mono file are not spread"
"$render" --mono --preset "Gospel stack" mono.wav mono-out.wav 2> /dev/null || fail "--mono through a preset"
[ "$(channels mono-out.wav)" = "1" ] || fail "--mono did not keep a mono file mono"

# Choices and switches by name, matched case-insensitively, render exactly as their numbers.
while IFS='|' read -r id name other number; do
    "$render" --set "$id=$number" mono.wav by-number.wav 2> /dev/null || fail "$id=$number"
    "$render" --set "$id=$name" mono.wav by-name.wav 2> /dev/null || fail "$id=$name"
    "$render" --set "$id=$other" mono.wav by-other-case.wav 2> /dev/null || fail "$id=$other"
    cmp -s by-number.wav by-name.wav || fail "$id=$name renders differently from $id=$number"
    cmp -s by-number.wav by-other-case.wav || fail "$id=$other renders differently from $id=$number"
done <<'TABLE'
harm_mode|Fixed|fIXED|1
harm_key|D|d|2
harm_scale|Natural minor|NATURAL minor|1
v3_on|on|ON|1
harm_on|off|Off|0
TABLE
"$render" --set harm_mode=0 mono.wav scale-mode.wav 2> /dev/null || fail "harm_mode=0"
"$render" --set harm_mode=Fixed mono.wav fixed-mode.wav 2> /dev/null || fail "harm_mode=Fixed"
cmp -s scale-mode.wav fixed-mode.wav && fail "harm_mode=Fixed renders as the default mode"
expect_error "unknown choice name" --set harm_mode=Sideways in.wav out.wav
grep -q 'Scale, Fixed, Chord, MIDI' stderr.txt || fail "unknown choice name does not list the choices: $(cat stderr.txt)"
expect_error "unknown switch name" --set v1_on=maybe in.wav out.wav
"$render" --list-params > params.txt
grep -q $'^harm_mode\tHarmony Mode\tScale | Fixed | Chord | MIDI\tdefault Scale$' params.txt || fail "--list-params: harm_mode line: $(grep harm_mode params.txt)"
grep -q $'^gate_thresh\t.*\tdefault -50.0 dB$' params.txt || fail "--list-params: gate threshold default: $(grep gate_thresh params.txt)"

# --detect-key: one line on stdout, exit 0 with a decision and 2 without one; errors exit 1 as
# elsewhere; no file is ever written. The demo phrase (seven notes resting on C) is too short to
# decide; sung twice with a breath between (two phrase ends) it is C major, and a Fixed-mode voice
# moves it to D and A major.
expect_key() { # expect_key NAME STATUS PATTERN ARGS...
    local name="$1" want="$2" pattern="$3"; shift 3
    rm -f out.wav
    local before; before=$(ls | sort)
    "$render" "$@" > stdout.txt 2> stderr.txt
    local status=$?
    [ "$status" -eq "$want" ] || fail "$name: exit status $status, expected $want ($(cat stdout.txt stderr.txt))"
    [ "$(wc -l < stdout.txt)" -eq 1 ] || fail "$name: expected one line on stdout, got: $(cat stdout.txt)"
    grep -Eq "$pattern" stdout.txt || fail "$name: unexpected line: $(cat stdout.txt)"
    [ "$(ls | sort)" = "$before" ] || fail "$name: a file was written"
}
"$render" --mono --set harm_on=0 --set gate_on=0 --set enhance_on=0 demo.wav 2> /dev/null || fail "demo render for --detect-key"
twice() { # twice IN OUT: a mono 32-bit float WAV played twice, half a second of silence between
    local d size breath=96000; d=$(grep -obUa 'data' "$1" | head -1 | cut -d: -f1); size=$(od -An -tu4 -j$((d + 4)) -N4 "$1" | tr -d ' ')
    {
        printf 'RIFF'; printf "$(le32 $((36 + 2 * size + breath)))"; printf 'WAVEfmt '; printf "$(le32 16)"
        printf '\x03\x00\x01\x00'; printf "$(le32 48000)"; printf "$(le32 192000)"; printf '\x04\x00\x20\x00'
        printf 'data'; printf "$(le32 $((2 * size + breath)))"
        tail -c +$((d + 9)) "$1" | head -c "$size"; head -c "$breath" /dev/zero
        tail -c +$((d + 9)) "$1" | head -c "$size"
    } > "$2"
}
twice demo.wav twice.wav
transposed() { # transposed SEMITONES OUT: the twice-sung phrase through one Fixed-mode voice alone
    "$render" --mono --set harm_mode=Fixed --set harm_lead=-60 --set v1_interval="$1" --set v2_on=off \
        --set v1_detune=0 --set harm_humanize=0 --set gate_on=0 --set enhance_on=0 twice.wav "$2" 2> /dev/null || fail "transposing by $1"
}
transposed 2 up2.wav
transposed -3 down3.wav
number='[0-9]+\.[0-9]+'
expect_key "C major" 0 "^key=C scale=\"Major\" confidence=$number at=${number}s runner_up=\"[A-G][b#]? [A-Za-z ]+\"$" --detect-key twice.wav
cp stdout.txt c-major.txt
expect_key "C major in 7-sample blocks" 0 '^key=C ' --block 7 --detect-key twice.wav
cmp -s stdout.txt c-major.txt || fail "--detect-key depends on the block size: $(cat stdout.txt c-major.txt)"
expect_key "D major" 0 '^key=D scale="Major" ' --detect-key up2.wav
expect_key "A major" 0 '^key=A scale="Major" ' --detect-key down3.wav
expect_key "seven notes" 2 "^key=\? scale=\? reason=\"only 7 notes heard, 8 needed\" best_guess=\"C Major\" confidence=$number notes=7$" --detect-key demo.wav
expect_key "silence" 2 '^key=\? scale=\? reason="no notes heard" best_guess="none" confidence=0\.00 notes=0$' --detect-key long.wav
expect_error "--detect-key, missing file" --detect-key missing.wav
[ ! -s stdout.txt ] || fail "--detect-key, missing file: printed $(cat stdout.txt)"
expect_error "--detect-key, unreadable file" --detect-key text.wav
expect_error "--detect-key with an output file" --detect-key twice.wav out.wav
expect_error "--detect-key without a file" --detect-key
# User presets: saved without files, listed after the factory ones and marked, found by name,
# rendering exactly as the settings they were saved from.
"$render" --save-preset " Low fifths " --preset "Power fifths" --set v1_level=-7.5 --set harm_key=D > save.txt 2> stderr.txt \
    || fail "--save-preset: $(cat stderr.txt)"
[ -s stderr.txt ] && fail "--save-preset wrote to stderr: $(cat stderr.txt)"
grep -q '^saved user preset "Low fifths"' save.txt || fail "--save-preset said: $(cat save.txt)"
[ -f "$presets/Low fifths.wenderpreset" ] || fail "--save-preset wrote no file: $(ls -R "$XDG_DATA_HOME")"
grep -q '<WenderPreset version="1" name="Low fifths">' "$presets/Low fifths.wenderpreset" || fail "preset file head: $(head -3 "$presets/Low fifths.wenderpreset")"
[ "$(grep -c '<PARAM ' "$presets/Low fifths.wenderpreset")" -eq 45 ] || fail "the preset file does not hold every parameter"
ls -A "$presets" | grep -qv '\.wenderpreset$' && fail "a temporary file was left: $(ls -A "$presets")"
"$render" --preset "Power fifths" --set v1_level=-7.5 --set harm_key=D mono.wav direct.wav 2> /dev/null || fail "render from settings"
"$render" --preset "low FIFTHS" mono.wav via-user.wav 2> /dev/null || fail "render through the user preset"
cmp -s direct.wav via-user.wav || fail "the user preset renders differently from the settings it was saved from"
"$render" --preset "Power fifths" mono.wav factory.wav 2> /dev/null || fail "render the factory preset"
cmp -s direct.wav factory.wav && fail "the saved settings made no difference"
"$render" --save-preset "Low fifths" --set output=-6 > save.txt 2> /dev/null || fail "--save-preset over a preset"
grep -q '^replaced user preset "Low fifths"' save.txt || fail "saving over a preset said: $(cat save.txt)"
"$render" --save-preset "Airy" --set harm_width=100 > /dev/null 2>&1 || fail "--save-preset Airy"
"$render" --list-presets > list.txt 2> stderr.txt || fail "--list-presets with user presets"
[ "$(wc -l < list.txt)" -eq 26 ] || fail "--list-presets lists $(wc -l < list.txt) lines, not 24 + 2"
[ "$(tail -2 list.txt)" = $'user\tAiry\t(User)\nuser\tLow fifths\t(User)' ] || fail "user presets listed as: $(tail -2 list.txt)"
[ -s stderr.txt ] && fail "--list-presets complained: $(cat stderr.txt)"
expect_error "--save-preset with files" --save-preset "Mine" in.wav out.wav
expect_error "--save-preset with a factory name" --save-preset "choir"
expect_error "--save-preset with an empty name" --save-preset "  "
expect_error "--save-preset with a long name" --save-preset "$(printf 'a%.0s' $(seq 65))"
expect_error "--save-preset with an unknown parameter" --save-preset "Mine" --set no_such_param=1
[ -e "$presets/Mine.wenderpreset" ] && fail "a refused --save-preset wrote a file"
XDG_DATA_HOME="$work/in.wav/data" expect_error "--save-preset into a folder that cannot be made" --save-preset "Mine"
# A damaged neighbour: listed on stderr in one line, the rest still listed and loadable.
printf '<WenderPreset version="1" name="Broken"><PARAM id=' > "$presets/Broken.wenderpreset"
"$render" --list-presets > list.txt 2> stderr.txt || fail "--list-presets with a damaged file"
[ "$(wc -l < list.txt)" -eq 26 ] || fail "a damaged file changed the listing: $(tail -3 list.txt)"
[ "$(wc -l < stderr.txt)" -eq 1 ] && grep -q 'Broken.wenderpreset' stderr.txt || fail "damaged file not named in one line: $(cat stderr.txt)"
"$render" --preset "Airy" mono.wav airy.wav 2> /dev/null || fail "a user preset beside a damaged one"
expect_error "a damaged preset by name" --preset "Broken" in.wav out.wav

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all wender-render checks passed"
