#!/usr/bin/env bash
# Instructions (callgrind) and time (perf, cpu-clock samples) per engine stage on the benchmark melody,
# for the default preset and for four voices. Needs a build with frame pointers and line tables:
#   cmake -S . -B build-prof -DWENDER_BUILD_PLUGIN=OFF -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=-g -fno-omit-frame-pointer"
#   cmake --build build-prof --target wender_stage_profile -j2
#   bench/stage-profile.sh build-prof [out-folder]
# Instruction counts do not depend on the machine's load; the times do.
set -euo pipefail
build=${1:-build-prof}
out=${2:-$(mktemp -d)}
exe="$build/bench/wender_stage_profile"
mkdir -p "$out"

for mode in default four; do
    valgrind --tool=callgrind --callgrind-out-file="$out/cg-$mode.out" --toggle-collect='wender::Engine::process(*' \
        "$exe" "$mode" 1 > /dev/null 2>&1
    callgrind_annotate --inclusive=yes --threshold=100 "$out/cg-$mode.out" > "$out/cg-$mode.txt" 2> /dev/null
    perf record -q -e cpu-clock -F 4000 --call-graph fp -o "$out/perf-$mode.data" "$exe" "$mode" 20 > "$out/run-$mode.txt" 2> /dev/null
    perf report -q -i "$out/perf-$mode.data" --children --sort sym --percent-limit 0 --stdio -g none 2> /dev/null \
        > "$out/perf-$mode.txt"
done

python3 - "$out" <<'PY'
import re, sys
out = sys.argv[1]
# Stage: (callgrind file:function patterns, perf symbol patterns). Inline per-sample code is counted by
# callgrind under the header it comes from; perf sees it only as the harmony loop's own time.
stages = [
    ("gate", [r"NoiseGate::process\("], [r"NoiseGate::process$"]),
    ("vowel analyser", [r"FrameAnalyser\.h:(void )?wender::(VoiceAnalyser::processStereo|\(anonymous namespace\)::stereoLoop)"], [r"FrameAnalyser::analyseFrame$"]),
    ("enhancer", [], []),  # the analyser stage less the vowel analyser
    ("tracker", [r"PitchTracker::push\("], [r"PitchTracker::push$"]),
    ("marks", [r"PitchMarks\.h:wender::HarmonyEngine::process\("], [r"PitchMarks::placeMark$", r"PitchMarks::setPeriod$", r"PitchMarks::setGeometry$"]),
    ("voices", [r"Voice\.h:wender::HarmonyEngine::process\(", r"Voice::controlBlock\("], [r"Voice::placeGrain$", r"Voice::controlBlock$", r"Voice::clearRing$"]),
    ("chord follower", [r"ChordFollower::processBlock\(", r"IntervalResolver::resolve\("], [r"ChordFollower::processBlock$", r"IntervalResolver::resolve$"]),
    ("output stage", [r"Engine::applyOutputStage\("], [r"Engine::applyOutputStage$"]),
]

def cg(mode):
    rows = {}
    for line in open(f"{out}/cg-{mode}.txt"):
        m = re.match(r"\s*([\d,]+) \([\s\d.]+%\)\s+(.*)$", line)
        if m:
            name = re.sub(r" \[.*\]$", "", m.group(2))
            name = re.sub(r"^.*/source/engine/", "", name)
            rows[name] = max(rows.get(name, 0), int(m.group(1).replace(",", "")))
    return rows

def pick(rows, pats, exclusive_total=None):
    total = 0
    for p in pats:
        hits = [v for k, v in rows.items() if re.search(p, k)]
        total += max(hits) if hits else 0
    return total

def perf(mode):
    rows = {}
    for line in open(f"{out}/perf-{mode}.txt"):
        m = re.match(r"\s*([\d.]+)%\s+([\d.]+)%\s+\[\.\]\s+(.*)$", line)
        if m:
            rows[m.group(3).strip()] = (float(m.group(1)), float(m.group(2)))
    return rows

for mode in ("default", "four"):
    rows = cg(mode)
    total = pick(rows, [r"^Engine\.cpp:wender::Engine::process\("])
    analyser = pick(rows, [r"VoiceAnalyser::process\("])
    pr = perf(mode)
    engine_share = max(v[0] for k, v in pr.items() if re.search(r"^wender::Engine::process$", k))
    def ptime(pats, children=True):
        s = 0.0
        for p in pats:
            hits = [v[0 if children else 1] for k, v in pr.items() if re.search(p, k)]
            s += max(hits) if hits else 0.0
        return 100.0 * s / engine_share
    run = open(f"{out}/run-{mode}.txt").read().strip()
    m = re.search(r"(\d+) samples, ([\d.]+) s thread CPU", run)
    us_per_s = 1e6 * float(m.group(2)) / (int(m.group(1)) / 48000.0)  # engine CPU per second of audio
    print(f"\n{mode}: {run}")
    print(f"{'stage':<16}{'instructions':>14}{'per sample':>12}{'share':>8}{'time share':>12}{'us per s':>10}")
    counted, counted_t = 0, 0.0
    for name, cpats, ppats in stages:
        if name == "enhancer":
            ir = analyser - pick(rows, stages[1][1])
            t = ptime([r"VoiceAnalyser::process$"]) - ptime(stages[1][2])
        else:
            ir = pick(rows, cpats)
            t = ptime(ppats)
        counted += ir
        counted_t += t
        print(f"{name:<16}{ir:>14,}{ir / 384000:>12.0f}{100 * ir / total:>7.1f}%{t:>11.1f}%{t * us_per_s / 100:>10.0f}")
    t_engine = ptime([r"^wender::Engine::process$"])
    print(f"{'frame, rings':<16}{total - counted:>14,}{(total - counted) / 384000:>12.0f}{100 * (total - counted) / total:>7.1f}%{t_engine - counted_t:>11.1f}%{(t_engine - counted_t) * us_per_s / 100:>10.0f}")
    print(f"{'engine total':<16}{total:>14,}{total / 384000:>12.0f}{100.0:>7.1f}%{t_engine:>11.1f}%{us_per_s:>10.0f}")
PY
