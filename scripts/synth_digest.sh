#!/usr/bin/env bash
# synth_digest.sh TOOL DIR OUT: sha1 of the tool's --all and --outer JSON for
# every text drawing in DIR (made by gen_drawings.py).
tool="$1"; dir="$2"; out="$3"; : > "$out"
for f in $(ls "$dir"/*.txt | sort); do
  for m in --all --outer; do
    echo "$(basename "$f") $m $("$tool" "$f" $m 2>/dev/null | sha1sum | cut -c1-16)" >> "$out"
  done
done
