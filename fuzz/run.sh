#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs each for
# SECONDS (default 30) on a scratch copy of its seed corpus, so that the
# repository's corpus does not grow.  Exits non-zero on any finding (crash,
# sanitizer report, leak, timeout, failed property); the inputs are kept in
# build-fuzz/findings/DATE-TIME/.
#
#   bash fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQEL_FUZZ=ON -DQEL_BUILD_BENCH=OFF -DQEL_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target qel_fuzz_graph qel_fuzz_readers qel_check_drawing

scratch="$(mktemp -d "${TMPDIR:-/tmp}/qel-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
findings="$PWD/build-fuzz/findings/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

failed=0
run() {
  local name="$1"; shift
  local corpus="$scratch/$name"
  mkdir -p "$corpus"
  cp fuzz/corpus/"$name"/* "$corpus/"
  echo "== qel_fuzz_$name for ${seconds}s"
  # An input over 30 s is a finding; dense junctions of copies of one curve
  # (an open fault) take up to about 15 s under the sanitizers.
  if build-fuzz/fuzz/qel_fuzz_"$name" "$@" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/$name-" "$corpus" >"$findings/$name.log" 2>&1; then
    grep -E 'DONE|stat::number_of_executed_units|stat::average_exec_per_sec' "$findings/$name.log" || true
  else
    failed=1
    echo "qel_fuzz_$name: FINDING; log $findings/$name.log:"
    grep -E 'ERROR|SUMMARY|qel_fuzz_|Test unit written|Slowest|Timeout' "$findings/$name.log" | head -20 || true
  fi
}
run graph
run readers -dict=fuzz/dxf.dict

if [ "$failed" -ne 0 ]; then
  echo "fuzzing found problems (to read a graph input: QEL_FUZZ_TRACE=1 build-fuzz/fuzz/qel_fuzz_graph FILE)"
  exit 1
fi
