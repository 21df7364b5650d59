#!/usr/bin/env bash
# Builds the command-line tool and finds the regions of the bundled floor plan:
# the regions as JSON in floor_plan.json and a picture in floor_plan.svg.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh build
# Only the tool: no tests or benchmarks, so no test libraries are needed.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)" --target qel-regions
./build/tools/qel-regions examples/floor_plan.dxf --all --svg floor_plan.svg > floor_plan.json
echo "wrote floor_plan.json and floor_plan.svg"
