#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix and turns the installed example project, with
# the installed fixture, into two STEP halves with the installed tavrel-batch.
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/usr" >/dev/null
bin="$scratch/usr/bin"
share="$scratch/usr/share/tavrel"
for file in "$bin/tavrel-batch" "$share/fixtures/demo.fixture" "$share/examples/demo.tvp"; do
  [ -e "$file" ] || { echo "not installed: $file"; exit 1; }
done
"$bin/tavrel-batch" --version | grep -Eqx 'tavrel-batch [0-9]+\.[0-9]+\.[0-9]+' || { echo "bad --version"; exit 1; }

# The example project names its fixture relative to itself; point it at the installed one.
sed "s|^fixture = .*|fixture = $share/fixtures/demo.fixture|" "$share/examples/demo.tvp" > "$scratch/demo.tvp"
cp "$share/examples/"*.step "$share/examples/"*.stl "$scratch/"
chmod -R a-w "$scratch/usr"
status=0
"$bin/tavrel-batch" generate "$scratch/demo.tvp" --out "$scratch/demo" > "$scratch/report.txt" 2> "$scratch/progress.txt" || status=$?
chmod -R u+w "$scratch/usr"
# 3: the halves were written and a shot check failed, which the demo's flat runners do.
if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
  echo "tavrel-batch exited $status"; cat "$scratch/report.txt" "$scratch/progress.txt"; exit 1
fi
for half in a b; do
  head -c 12 "$scratch/demo_$half.step" | grep -q 'ISO-10303-21' || { echo "demo_$half.step missing"; exit 1; }
done
echo "installed tavrel-batch wrote both halves"
