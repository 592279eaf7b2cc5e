#!/usr/bin/env bash
# Opens the example project in the installed tavrel, deletes its parts (an unsaved edit),
# waits for the recovery copy and kills the program with SIGKILL. Started again, it must
# offer the copy; restored, the design must be the killed one: marked unsaved under the
# project's name, and its own next copy equal to the copy the killed program wrote.
set -euo pipefail
build="$1"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }
scratch="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  chmod -R u+w "$scratch" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$scratch/usr" >/dev/null
chmod -R a-w "$scratch/usr"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export TAVREL_RECOVERY_SECONDS=2
mkdir -p "$HOME"
recovery="$XDG_CONFIG_HOME/tavrel/recovery.tvp"
project="$scratch/usr/share/tavrel/examples/demo.tvp"

wait_for() { # seconds, command...
  local limit=$1; shift
  for _ in $(seq $((limit * 5))); do "$@" && return 0; sleep 0.2; done
  return 1
}
window_named() { xdotool search --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n1; }
titled() { [ -n "$(window_named "$1")" ]; }
dialogs() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in *Tavrel*) ;; *) echo "$w" ;; esac
  done
}
has_dialog() { [ -n "$(dialogs)" ]; }
copy_written() { [ -s "$recovery" ]; }
copy_rewritten() { [ "$recovery" -nt "$scratch/killed.tvp" ]; }

"$scratch/usr/bin/tavrel" "$project" &
pid=$!
wait_for 120 titled '^Tavrel - demo$' || { echo "the project did not open"; exit 1; }
sleep 1
main=$(window_named '^Tavrel - demo$')
eval "$(xdotool getwindowgeometry --shell "$main")"
# A click in the viewport (right of the tool column) gives it the keyboard.
xdotool mousemove --window "$main" $((WIDTH * 3 / 4)) $((HEIGHT * 3 / 4)) click 1
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+a Delete
wait_for 30 titled '^\*Tavrel - demo$' || { echo "deleting the parts did not mark the design unsaved"; exit 1; }
wait_for 30 copy_written || { echo "no recovery copy in $recovery"; exit 1; }
grep -q '^\[object' "$recovery" && { echo "the copy still holds the deleted parts"; exit 1; }
cp -p "$recovery" "$scratch/killed.tvp"
kill -KILL "$pid"; wait "$pid" 2>/dev/null || true; pid=""

"$scratch/usr/bin/tavrel" &
pid=$!
wait_for 60 has_dialog || { echo "no restore question after the kill"; exit 1; }
dialog=$(dialogs | head -n1)
sleep 1
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key Return
wait_for 120 titled '^\*Tavrel - demo$' || { echo "the design was not restored under its name"; exit 1; }
wait_for 30 copy_rewritten || { echo "the restored design wrote no copy of its own"; exit 1; }
cmp "$recovery" "$scratch/killed.tvp" || { echo "the restored design differs from the killed one"; exit 1; }
echo "the design unsaved at the kill was offered, restored and is the same"
