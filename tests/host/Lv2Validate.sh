#!/usr/bin/env bash
# Validates the built LV2 bundle's Turtle files with Debian's lv2_validate. The only errors allowed
# are the port properties (toggled, enumeration, integer) that JUCE writes on parameters: the
# validator expects them on ports only, and hosts that do not read them there ignore them.
# usage: Lv2Validate.sh "path/to/The Wender.lv2" work-dir
set -u
bundle="$1"
work="$2"
rm -rf "$work" && mkdir -p "$work" || exit 1
cp -R "$bundle" "$work/wender.lv2" || exit 1   # lv2_validate splits paths on spaces
lv2_validate "$work"/wender.lv2/*.ttl > "$work/report.txt" 2>&1
grep -q "^Found .* errors\|^Found 0\|errors among\|restrictions" "$work/report.txt" || { cat "$work/report.txt"; echo "lv2_validate gave no summary"; exit 1; }

unexpected=$(awk '
    /^error: / { if (block != "") print block; block = $0; next }
    block != "" && /^ / { block = block " " $1; next }
    { if (block != "") print block; block = "" }
    END { if (block != "") print block }' "$work/report.txt" \
    | grep -v 'Subject not in domain <http://lv2plug.in/ns/lv2core#Port> https://thewender.audio/plugins/the-wender:[a-z0-9_]* http://lv2plug.in/ns/lv2core#portProperty' || true)
if [ -n "$unexpected" ]; then
    echo "unexpected lv2_validate errors:"
    echo "$unexpected"
    exit 1
fi
grep -q "lv2:PitchPlugin" "$work/wender.lv2/dsp.ttl" || { echo "dsp.ttl lacks the pitch-plugin class"; exit 1; }
grep -q "foaf:mbox" "$work/wender.lv2/dsp.ttl" && { echo "dsp.ttl still names a mailbox"; exit 1; }
echo "lv2_validate: $(grep -c '^error: ' "$work/report.txt") known-harmless errors, none other"
