#!/usr/bin/env bash
# Builds the command-line tool and finds the regions of the bundled floor plan:
# the regions as JSON in floor_plan.json and a picture in floor_plan.svg.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target qel-regions
./build/tools/qel-regions examples/floor_plan.dxf --all --svg floor_plan.svg > floor_plan.json
echo "wrote floor_plan.json and floor_plan.svg"
