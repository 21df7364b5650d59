#!/usr/bin/env bash
# Builds the Python module qel for the python3 on PATH and installs it, with
# the libraries it needs, under ~/.local (the package into that python's
# user site-packages), so that `python3 -c "import qel"` works:
#   bash scripts/python.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh build python
prefix="${1:-$HOME/.local}"
python="$(command -v python3)"
site="$("$python" -c 'import site; print(site.getusersitepackages())')"
[ "$prefix" = "$HOME/.local" ] || site="$prefix/lib/python$("$python" -c 'import sys; print(f"{sys.version_info[0]}.{sys.version_info[1]}")')/site-packages"
cmake -S . -B build-python -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCH=OFF \
  -DQEL_BUILD_TOOLS=ON -DQEL_BUILD_PYTHON=ON -DPython_EXECUTABLE="$python" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DQEL_PYTHON_INSTALL_DIR="$site" >/dev/null
cmake --build build-python -j"$(nproc)"
cmake --install build-python >/dev/null
echo "qel installed for $python into $site"
