#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset) and runs each for a bounded time, starting from
# its regression inputs in tests/data/fuzz-NAME. A target that does not build, a crash, a leak, a
# sanitizer report or an input slower than 30 s fails. New inputs go to a scratch folder; to keep
# one, copy it into the regression folder. FUZZ_SECONDS sets the time per target (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
kinloom_install_deps "${kinloom_fuzz_packages[@]}"

seconds="${FUZZ_SECONDS:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=()
ran=0
for bin in build/fuzz/tests/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  target="$(basename "$bin")"
  ran=$((ran + 1))
  seeds="tests/data/fuzz-${target#fuzz_}"
  if [ ! -d "$seeds" ]; then
    echo "$target: no regression inputs in $seeds" >&2
    failed+=("$target")
    continue
  fi
  args=(-max_total_time="$seconds" -timeout=30 -print_final_stats=1 -artifact_prefix="$work/$target-")
  case "$target" in
    fuzz_reader | fuzz_merge) args+=(-dict=tests/fuzz/gedcom.dict) ;;
  esac
  mkdir -p "$work/$target"
  log="$work/$target.log"
  if "$bin" "${args[@]}" "$work/$target" "$seeds" >"$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    added="$(sed -n 's/^stat::new_units_added: *//p' "$log")"
    echo "$target: ${runs:-?} runs in ${seconds} s, ${added:-?} new inputs, nothing found"
  else
    echo "$target: FAILED" >&2
    tail -n 60 "$log" >&2
    for input in "$work/$target"-*; do
      [ -f "$input" ] || continue
      echo "failing input $(basename "$input"), base64:" >&2
      head -c 8192 "$input" | base64 >&2
    done
    failed+=("$target")
  fi
done
if [ "$ran" -eq 0 ]; then
  echo "no fuzz targets were built" >&2
  exit 1
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
