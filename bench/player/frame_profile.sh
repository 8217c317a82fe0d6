#!/bin/bash
# Where the time of each real screen's frames goes: samples of the CPU clock (no hardware
# counters needed) under screens_frame's engineFrame<N>, added up by function.
#   bench/player/frame_profile.sh [SCREEN] [TOURS]      (SCREEN 0 the map ... 3 the count-up's end)
# Builds a copy with frame pointers in build/frame-pointers first. Samples taken inside libSDL2
# lose their call chain and drop out: the shares are of our own code.
set -euo pipefail
screen=${1:-0}
tours=${2:-40}
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/build/frame-pointers
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fno-omit-frame-pointer -mno-omit-leaf-frame-pointer" >/dev/null
cmake --build "$out" --target screens_frame >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
perf record -q -e cpu-clock -F 30000 -g -o "$tmp/perf.data" "$out/bench/player/screens_frame" "$tours" >/dev/null
perf script -i "$tmp/perf.data" -F ip,sym,dso 2>/dev/null >"$tmp/perf.txt"
python3 - "$screen" "$tmp/perf.txt" <<'PY'
import collections, re, sys
key = f"engineFrame<{sys.argv[1]}>"
own, under, total, stack = collections.Counter(), collections.Counter(), 0, []
def take():
    global total
    if not any(key in s for s in stack) or any("replay" in s for s in stack):
        return
    total += 1
    own[stack[0]] += 1
    seen = set()
    for s in stack:
        if key in s:
            break
        if s not in seen:
            under[s] += 1
            seen.add(s)
for line in open(sys.argv[2]):
    line = line.strip()
    if not line:
        take()
        stack = []
        continue
    parts = line.split(None, 1)
    if len(parts) == 2:
        s = re.sub(r"\s*\((/[^()]*/)?([^/()]+)\)$", r" [\2]", parts[1]).replace("(anonymous namespace)::", "")
        stack.append(s)
take()
print(f"{total} samples under {key}")
for title, c in (("self", own), ("inclusive", under)):
    print(f"--- {title}")
    for s, n in c.most_common(30):
        print(f"{100 * n / max(total, 1):5.1f}%  {s[:130]}")
PY
