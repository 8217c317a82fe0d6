#!/usr/bin/env bash
# A window drawn by SDL's software renderer maps no OpenGL driver: SDL would otherwise probe a
# GL context to decide how to present its framebuffer, and the driver (tens of MB resident)
# would stay loaded without ever drawing.
# Usage: software_window_maps.sh PROGRAM WORKDIR     (exit 77 = skipped: no Xvfb)
set -euo pipefail
program="$1"
work="$2"
command -v xvfb-run >/dev/null || { echo "skipped: xvfb-run is not installed"; exit 77; }
rm -rf "$work"
mkdir -p "$work/xdg"
chmod 700 "$work/xdg"
cd "$work"
printf 'until-state MainMenu 600\nwait 6000\n' > title.script
export XDG_RUNTIME_DIR="$work/xdg" SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
unset SDL_VIDEODRIVER SDL_FRAMEBUFFER_ACCELERATION
xvfb-run -a -s '-screen 0 800x1000x24' bash -c '
  "$0" --script title.script --window 320x480 --save-dir save --trace trace.txt &
  game=$!
  for _ in $(seq 400); do grep -q "MainMenu" trace.txt 2>/dev/null && break; sleep 0.05; done
  cp /proc/$game/maps maps.txt || true
  kill "$game"
  wait "$game" || true
' "$program"
grep -q "MainMenu" trace.txt || { echo "the title never came"; exit 1; }
[ -s maps.txt ] || { echo "could not read the game's mappings"; exit 1; }
if grep -E '/dri/|libGLX|libGL\.so|libEGL|libLLVM' maps.txt; then
  echo "an OpenGL driver is mapped with the software renderer"
  exit 1
fi
echo "no OpenGL driver mapped"
