#!/usr/bin/env bash
# Fails when a C++ source file of the tree is not formatted by .clang-format.
set -u
root=${1:-.}
cd "$root" || exit 2
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 2; }
# The source folders: every top folder with a CMakeLists.txt of its own.
src_dirs=()
for f in */CMakeLists.txt; do src_dirs+=("${f%/CMakeLists.txt}"); done
mapfile -t files < <(find "${src_dirs[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
# One clang-format for all files: a process per file is slow on a busy machine.
if out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  echo "format ok"
  exit 0
fi
bad=$(grep -oE '^[^:]+\.(h|cpp):[0-9]+:[0-9]+: (error|warning)' <<<"$out" | cut -d: -f1 | sort -u)
if [ -n "$bad" ]; then
  sed 's/^/not formatted: /' <<<"$bad"
else
  echo "$out"
fi
exit 1
