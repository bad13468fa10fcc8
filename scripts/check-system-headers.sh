#!/usr/bin/env bash
# Checks that only src/host/ includes the headers of the operating system
# (<unistd.h>, <fcntl.h>, <dirent.h>, <poll.h>, <signal.h>, <csignal>,
# <termios.h>, <time.h>, <sys/*.h>, <linux/*.h>): every other folder reaches
# the system through the interfaces of src/platform/. The decoder process
# (src/decoder/) confines itself and stands in for the C library's file
# functions, so it includes them as well. A test that needs the real system
# may include them too: the *_test.cpp files of src/ and everything under
# tests/. Prints each wrong include and fails.
set -euo pipefail
cd "$(dirname "$0")/.."

system='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd|fcntl|dirent|poll|signal|termios|time|sys/[^>]*|linux/[^>]*)\.h>|^[[:space:]]*#[[:space:]]*include[[:space:]]*<csignal>'

status=0
while IFS= read -r hit; do
  file=${hit%%:*}
  case $file in
    src/host/* | src/decoder/* | *_test.cpp) continue ;;
  esac
  echo "$hit: a system header outside src/host/" >&2
  status=1
done < <(find src -type f \( -name '*.h' -o -name '*.cpp' \) | sort | xargs grep -HnE "$system" || true)

if [ "$status" -eq 0 ]; then
  echo "System headers hold: only src/host/ and src/decoder/ (and tests) include them"
fi
exit "$status"
