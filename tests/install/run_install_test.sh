#!/usr/bin/env bash
# Installs the built tree into a scratch prefix, then builds and runs a
# consumer that uses find_package(qel).
set -euo pipefail
build_dir=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build_dir" --prefix "$work/prefix" > "$work/install.log"
internal=$(find "$work/prefix" \( -name 'intersect_*.h' -o -name 'angle_util.h' \) -print)
if [ -n "$internal" ]; then
  echo "internal headers installed: $internal" >&2
  exit 1
fi
cmake -S "$source_dir/tests/install" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" > "$work/configure.log"
cmake --build "$work/consumer" > "$work/build.log"
LD_LIBRARY_PATH="$work/prefix/lib:$work/prefix/lib64:${LD_LIBRARY_PATH:-}" "$work/consumer/consumer"
