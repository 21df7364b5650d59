#!/usr/bin/env bash
# Installs the built tree into a scratch prefix, checks that exactly the
# public headers were installed, then builds a consumer that uses
# find_package(qel) and compiles every installed header, and runs it.
set -euo pipefail
build_dir=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build_dir" --prefix "$work/prefix" > "$work/install.log"
# The installed headers are the public tree, include/, file for file:
# nothing internal (src/ holds the internals), nothing public left out.
installed=$(cd "$work/prefix/include" && find . -type f | sort)
public=$(cd "$source_dir/include" && find . -type f | sort)
if [ "$installed" != "$public" ]; then
  echo "installed headers differ from the public ones (< installed, > public):" >&2
  diff <(echo "$installed") <(echo "$public") >&2 || true
  exit 1
fi
if ! cmake -S "$source_dir/tests/install" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" \
  > "$work/configure.log" 2>&1; then
  cat "$work/configure.log" >&2
  exit 1
fi
if ! cmake --build "$work/consumer" > "$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  exit 1
fi
export LD_LIBRARY_PATH="$work/prefix/lib:$work/prefix/lib64:${LD_LIBRARY_PATH:-}"
"$work/consumer/consumer"
"$work/consumer/kernel_consumer"
