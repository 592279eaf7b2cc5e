#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the installed tavrel on a copy of the example project, clears its gates with a click
# and waits for its recovery copy. A second instance started beside it must not be offered
# that live copy. Then the first is killed with SIGKILL and a third start, with the project as
# its argument, must ask to restore it; after Yes the restored design must be the one that was
# killed.
#
# The check: the killed program's recovery copy is the project file text of its scene. The
# restored program is modified, so it writes its own copy from its own scene after the 30 s interval;
# the two texts must be byte for byte equal. The killed copy has no gates while the example has
# two, so reopening the example or an empty design cannot pass.
set -euo pipefail
build="$1"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }
scratch="$(mktemp -d)"
pid=""
first=""
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  [ -n "$first" ] && kill -9 "$first" 2>/dev/null || true
  chmod -R u+w "$scratch" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# Installed to a read-only prefix so the settings and the recovery copy go to the user folders below.
cmake --install "$build" --prefix "$scratch/usr" >/dev/null
chmod -R a-w "$scratch/usr"
cp -r "$scratch/usr/share/tavrel/examples" "$scratch/project"
chmod -R u+w "$scratch/project"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
mkdir -p "$HOME"
recoveryFolder="$XDG_CONFIG_HOME/tavrel/recovery"
project="$scratch/project/demo.tvp"
grep -q '^\[gate\.0\]$' "$project" || { echo "the example project has no gates to clear"; exit 1; }

wait_for() { # seconds, command...
  local limit=$1; shift
  for _ in $(seq $((limit * 5))); do "$@" && return 0; sleep 0.2; done
  return 1
}
# The visible window of the running program with exactly this title.
window_named() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return 0; }
  done
  return 1
}
has_window() { window_named "$1" >/dev/null; }
# The newest recovery copy in the folder, if any.
newest_copy() { ls -t "$recoveryFolder"/*.tvp 2>/dev/null | head -n 1; }
recovery_written() { recovery="$(newest_copy)"; [ -n "$recovery" ] && [ -s "$recovery" ]; }
recovery_replaced() { recovery_written && [ "$(stat -c %i "$recovery")" != "$1" ]; }

"$scratch/usr/bin/tavrel" "$project" &
pid=$!
wait_for 120 has_window "Tavrel - demo" || { echo "the project did not open"; exit 1; }
sleep 1
# Keys need focus, which Xvfb without a window manager does not give reliably; clicks need none.
# "Clear all" of the Gates card in the left panel.
xdotool mousemove --window "$(window_named "Tavrel - demo")" 241 797 click 1
wait_for 30 has_window "*Tavrel - demo" || { echo "clearing the gates did not modify the project"; exit 1; }
wait_for 60 recovery_written || { echo "no recovery copy in $recovery"; exit 1; }
cp "$recovery" "$scratch/killed.tvp"
if grep -q '^\[gate\.' "$scratch/killed.tvp"; then echo "the recovery copy still has the gates"; exit 1; fi
grep -q '^\[runner\.0\]$' "$scratch/killed.tvp" || { echo "the recovery copy lost the runners"; exit 1; }
killedCopy="$recovery"

# A second instance beside the first: the first's copy is live, so nothing is offered.
first=$pid
"$scratch/usr/bin/tavrel" &
pid=$!
wait_for 120 has_window "Tavrel - New Project" || { echo "the second instance did not start"; exit 1; }
sleep 3
if has_window "Restore Design"; then echo "the second instance was offered the first's live copy"; exit 1; fi
kill -9 "$pid"; wait "$pid" 2>/dev/null || true
[ -s "$killedCopy" ] || { echo "the second instance took the first's copy"; exit 1; }

kill -9 "$first"; wait "$first" 2>/dev/null || true; pid=""; first=""
[ -s "$killedCopy" ] || { echo "the recovery copy did not survive the kill"; exit 1; }
killedInode="$(stat -c %i "$killedCopy")"

"$scratch/usr/bin/tavrel" "$project" &
pid=$!
wait_for 120 has_window "Restore Design" || { echo "the restore question did not appear"; exit 1; }
sleep 1
# The question's buttons fill its bottom row: No on the left half, Yes on the right half.
question="$(window_named "Restore Design")"
eval "$(xdotool getwindowgeometry --shell "$question")"
xdotool mousemove --window "$question" $((WIDTH * 3 / 4)) $((HEIGHT - 17)) click 1
wait_for 60 has_window "*Tavrel - demo" || { echo "the design was not restored as a modified demo"; exit 1; }
# A copy written atomically is a new file, so a new inode tells the restored program's copy apart.
wait_for 60 recovery_replaced "$killedInode" || { echo "the restored program wrote no recovery copy"; exit 1; }
if ! cmp -s "$scratch/killed.tvp" "$recovery"; then
  echo "the restored design differs from the killed one:"
  diff "$scratch/killed.tvp" "$recovery" || true
  exit 1
fi
echo "after SIGKILL the restored design equals the killed one"
