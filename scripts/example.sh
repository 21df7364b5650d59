#!/usr/bin/env bash
# Builds the library and runs the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target qel_example_regions
./build/examples/qel_example_regions
