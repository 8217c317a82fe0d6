#!/usr/bin/env bash
# A windowed run on Xvfb: the in-game screenshot and a capture of the X screen agree pixel for
# pixel (the window opens at the origin, so the capture is cropped there).
# Usage: xvfb_capture.sh PROGRAM WORKDIR     (exit 77 = skipped: no Xvfb or ImageMagick)
set -euo pipefail
program="$1"
work="$2"
for tool in xvfb-run import convert compare; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work/xdg"
chmod 700 "$work/xdg"
cd "$work"
printf 'wait 10\nshot ingame.png\nwait 600\n' > capture.script
export XDG_RUNTIME_DIR="$work/xdg" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
xvfb-run -a -s '-screen 0 800x1000x24' bash -c '
  "$0" --script capture.script --window 400x600 --save-dir save &
  game=$!
  for _ in $(seq 200); do [ -s ingame.png ] && break; sleep 0.05; done
  sleep 0.2
  import -window root root.png
  kill "$game"
  wait "$game" || true
' "$program"
[ -s ingame.png ] || { echo "the game wrote no screenshot"; exit 1; }
convert root.png -crop 400x600+0+0 +repage captured.png
diff=$(compare -metric AE captured.png ingame.png diff.png 2>&1 || true)
echo "pixels that differ: $diff"
[ "$diff" = "0" ]
