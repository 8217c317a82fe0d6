#!/bin/sh
# Instructions per frame (callgrind's Ir) of the two sides of bench/frame_bench.cpp: the engine's
# update and draw submission, and the raw SDL_RenderGeometry replay of the very same frames.
# Instruction counts do not move with the machine's load, so this is the figure to compare.
#
# usage: bench/frame_callgrind.sh [frame_bench binary] [frames] [outputs]
#   defaults: build/default/bench/frame_bench, 200 frames, "queued clipped"
#   ("full" adds SDL's rasterising to both sides and takes minutes under valgrind)
#
# Columns, in instructions per frame: engine = the engine's frame; sdl = the part of it spent
# inside SDL; own = engine - sdl, our code; update = clock, tweens and enterFrame (part of own);
# raw = the replay; ratio = engine / raw.
set -eu

bin=${1:-build/default/bench/frame_bench}
frames=${2:-200}
outputs=${3:-queued clipped}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Both sides replay exactly the same frames only if a scene built twice plays the same.
for scale in 1 2; do "$bin" --verify "$scale" "$frames"; done

summary() { sed -n 's/^summary: //p' "$1"; }
# Inclusive cost of SDL's entry points (its exported SDL_* names; inside the library SDL calls
# its own functions by other names, so nothing is counted twice).
sdl_inclusive() {
    callgrind_annotate --inclusive=yes --auto=no --threshold=100 "$1" |
        awk '/\?\?\?:SDL_[A-Za-z0-9_]+ \[.*libSDL2/ && $1 ~ /^[0-9,]+$/ { gsub(",", "", $1); s += $1 } END { print s + 0 }'
}
# Inclusive cost of one function of the benchmark.
inclusive() {
    callgrind_annotate --inclusive=yes --auto=no --threshold=100 "$1" |
        awk -v f="$2" 'index($0, f) && $1 ~ /^[0-9,]+$/ { gsub(",", "", $1); print $1; exit }'
}

printf '%-8s %-8s %10s %10s %10s %10s %10s %6s\n' output size engine sdl own update raw ratio
for output in $outputs; do
    for scale in 1 2; do
        for side in engine raw; do
            if ! valgrind --tool=callgrind --callgrind-out-file="$tmp/$side.out" --collect-atstart=no \
                --toggle-collect="framebench::${side}Measured*" \
                "$bin" --driver "$side" "$output" "$scale" "$frames" >"$tmp/$side.txt" 2>"$tmp/$side.log"; then
                cat "$tmp/$side.log" >&2
                exit 1
            fi
        done
        engine=$(summary "$tmp/engine.out")
        raw=$(summary "$tmp/raw.out")
        sdl=$(sdl_inclusive "$tmp/engine.out")
        update=$(inclusive "$tmp/engine.out" "framebench::engineUpdate(")
        size=$((320 * scale))x$((480 * scale))
        awk -v o="$output" -v s="$size" -v n="$frames" -v e="$engine" -v d="$sdl" -v u="${update:-0}" -v r="$raw" 'BEGIN {
            printf "%-8s %-8s %10.0f %10.0f %10.0f %10.0f %10.0f %6.2f\n", o, s, e / n, d / n, (e - d) / n, u / n, r / n, e / r
        }'
    done
done
