#!/usr/bin/env bash
# Fails when a C++ source file of the tree is not formatted by .clang-format.
set -u
root=${1:-.}
cd "$root" || exit 2
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 2; }
files=$(find platform records dispersion viewer inversion shell tests bench fuzz \
             -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
bad=0
for f in $files; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f"; bad=1
  fi
done
[ $bad -eq 0 ] && echo "format ok"
exit $bad
