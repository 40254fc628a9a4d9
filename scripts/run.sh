#!/usr/bin/env bash
# Set up, build in Release mode and start the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DKVD_TESTS=OFF
cmake --build "$root/build/release" --target kvd -j"$(nproc)"
exec "$root/build/release/shell/kvd" "$@"
