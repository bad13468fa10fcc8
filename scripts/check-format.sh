#!/usr/bin/env bash
# Fails when a C++ file of the tree is not formatted as .clang-format says;
# `bash scripts/check-format.sh --fix` formats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if clang-format --dry-run --Werror "${files[@]}" 2>/tmp/clang-format.$$; then
  rm -f /tmp/clang-format.$$
  echo "Formatting holds (${#files[@]} files)."
else
  grep -E '^[^ ].*(warning|error):' /tmp/clang-format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
  rm -f /tmp/clang-format.$$
  echo "Run: bash scripts/check-format.sh --fix" >&2
  exit 1
fi
