#!/usr/bin/env bash
# Makes the README's pictures of the road of one record again: builds the
# shell tests, runs their picture mode (the real record wghs-16.dat along the
# road through the main window on the offscreen platform) and writes
# docs/road-1-xt.png .. docs/road-4-zv.png.
#   BUILD_DIR  build folder (default build/test)
#   JOBS       parallel build jobs (default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/test}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKVD_TESTS=ON >/dev/null
cmake --build "$build" -j"${JOBS:-3}" --target shell_tests
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
QT_QPA_PLATFORM=offscreen KVD_ROAD_PICTURES="$out" \
    "$build/tests/shell/shell_tests" --gtest_filter=RoadTest.Pictures
for n in road-1-xt road-2-fk road-3-xf road-4-zv; do
    if [ ! -s "$out/$n.png" ]; then
        echo "no picture $n.png (is ../shared/data/seg2/wghs-16.dat there?)" >&2
        exit 1
    fi
done
mkdir -p "$root/docs"
cp "$out"/road-*.png "$root/docs/"
ls -l "$root"/docs/road-*.png
