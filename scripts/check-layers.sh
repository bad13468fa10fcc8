#!/usr/bin/env bash
# Checks that the folders of src/ include each other one way: a file may
# include a header of its own folder or of a folder in a lower layer, never
# of a higher one nor of a folder beside it in the same layer. Test code
# (*_test.*, *_fuzz.*) may include the test support (tests/support/,
# included as "support/...") in addition. Reads the #include "folder/..."
# lines of src/ and tests/support/; prints each wrong include and fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# The layers, lowest first. Folders in one entry sit side by side.
layers=(
  "platform"
  "checksum"
  "host"
  "decoding"
  "media"
  "drives"
  "dat companion"
  "console"
  "catalogue"
  "config"
  "program"
  "selection"
  "reports indexing"
  "setup editor"
  "dravento gridlist volmerge decoder"
  "support"
)

declare -A level
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do level[$folder]=$i; done
done

status=0
fail() {
  echo "$1" >&2
  status=1
}

# Every folder that holds code must have its place.
while IFS= read -r dir; do
  folder=${dir#src/}
  [ "$dir" = tests/support ] && folder=support
  [ -n "${level[$folder]+set}" ] || fail "$dir/ is not in the layer list of scripts/check-layers.sh"
done < <(find src tests/support -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%h\n' | sort -u)

while IFS= read -r hit; do
  file=${hit%%:*}
  line=${hit#*:}
  [[ $line =~ \"([^\"]*)\" ]] || continue
  header=${BASH_REMATCH[1]}
  to=${header%/*}
  case $file in
    tests/support/*) from=support ;;
    *) from=${file#src/} && from=${from%/*} ;;
  esac
  [ "$to" = "$from" ] && continue
  [ -n "${level[$from]+set}" ] || continue
  name=${file##*/}
  if [ "$to" = support ] && [[ $name == *_test.* || $name == *_fuzz.* ]]; then
    continue
  fi
  if [ -z "${level[$to]+set}" ]; then
    fail "$file: includes $header from $to/, which is not in the layer list"
  elif [ "${level[$to]}" -gt "${level[$from]}" ]; then
    fail "$file: $from/ includes $header from $to/, a higher layer"
  elif [ "${level[$to]}" -eq "${level[$from]}" ]; then
    fail "$file: $from/ includes $header from $to/, which sits beside it"
  fi
done < <(find src tests/support -type f \( -name '*.h' -o -name '*.cpp' \) | sort |
           xargs grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' || true)

if [ "$status" -eq 0 ]; then
  chain=$(printf " -> %s" "${layers[@]// / | }")
  echo "Layers hold:${chain# ->}"
fi
exit "$status"

