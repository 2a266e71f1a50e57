#!/usr/bin/env bash
# Builds the simulator and starts it. Without a display it runs offscreen, still serving hosts over TCP.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELSIM_OPTIMISATION=full
cmake --build build --target qelsim
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: running offscreen (the TCP server still serves hosts; Ctrl+C stops it and saves its state)."
  export QT_QPA_PLATFORM=offscreen
fi
exec build/src/app/qelsim "$@"
