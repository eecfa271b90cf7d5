#!/usr/bin/env bash
# Formats the C++ sources with the repository's .clang-format. With --check, changes nothing and
# fails listing the files whose formatting differs (CI runs it so).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
kinloom_install_deps clang-format

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" != "--check" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
differ=()
for f in "${files[@]}"; do
  clang-format "$f" | cmp -s - "$f" || differ+=("$f")
done
if [ ${#differ[@]} -ne 0 ]; then
  echo "These files are not formatted (run scripts/format.sh):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "Formatting: ${#files[@]} files checked."
