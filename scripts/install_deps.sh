#!/usr/bin/env bash
# Installs from Debian's packages what a step needs and the machine lacks:
#   bash scripts/install_deps.sh build|tests|peers|fuzz|python ...
# build: a C++ compiler, CMake and make; tests: GoogleTest and Google
# Benchmark; peers: the exact arrangement the property tests compare with,
# the polygonizer the comparison benchmark runs against and a DXF reader
# that reads the tool's DXF output back in its tests;
# fuzz: clang and its fuzzing runtime; python: pybind11, the Python headers
# and pytest for the Python module.
set -euo pipefail
packages=()
for need in "$@"; do
  case "$need" in
    build) packages+=(g++ cmake make) ;;
    tests) packages+=(libgtest-dev libgmock-dev libbenchmark-dev) ;;
    peers) packages+=(libcgal-dev libgmp-dev libmpfr-dev libgeos-dev python3-ezdxf) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    python) packages+=(pybind11-dev python3-dev python3-pytest) ;;
    *) echo "install_deps.sh: unknown need '$need'" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
