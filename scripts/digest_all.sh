#!/usr/bin/env bash
# Fingerprints of the regions one build finds, one line per drawing, so that
# two builds can be compared with diff:
#   bash scripts/digest_all.sh BUILD_DIR OUT_FILE
# Drawings: the comparison benchmark's, the largest real DXF when the real
# drawings are beside the checkout, and 1000 small random drawings (fixed
# seeds) of segments, circles and mixed curves.
set -euo pipefail
build="$1"
out="$2"
tool="$build/tools/qel-digest"
[ -x "$tool" ] || { echo "digest_all.sh: no $tool (build with -DQEL_BUILD_TOOLS=ON)" >&2; exit 2; }
realdxf="$(cd "$(dirname "$0")/.." && pwd)/../shared/realdata/dxf/dotoritos-kim--dxf-json/A_000217.dxf"

drawings=(grid-200 grid-400 segments-3000 segments-10000 circles-2000 floorplan-30)
{
  for d in "${drawings[@]}"; do "$tool" "$d"; done
  if [ -f "$realdxf" ]; then "$tool" "$realdxf" | sed "s|^[^ ]*/|dxf:|"; fi
  for seed in $(seq 1 1000); do
    case $((seed % 4)) in
      0) d="segments-$((20 + seed % 200))" ;;
      1) d="circles-$((10 + seed % 100))" ;;
      *) d="mix-$((4 + seed % 60))" ;;
    esac
    "$tool" "$d" --seed "$seed"
  done
} > "$out"
echo "$(wc -l < "$out") drawings, $(grep -c ' work-bound ' "$out" || true) stopped at the work bound: $out"
