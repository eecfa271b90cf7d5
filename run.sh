#!/usr/bin/env bash
# Builds Kinloom and starts it, optionally with a GEDCOM file: ./run.sh [FILE.ged]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/scripts/deps.sh"
kinloom_install_deps
cmake --preset default -S "$here" >/dev/null
cmake --build --preset default --target kinloom
args=()
if [ $# -gt 0 ]; then args+=("$(realpath "$1")"); fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found. Start Kinloom from a desktop session, or run it under a virtual display:" >&2
  echo "  xvfb-run -a ./run.sh ${1:-}" >&2
  exit 1
fi
exec "$here/build/default/app/kinloom" "${args[@]}"
