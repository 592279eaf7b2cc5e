#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the installed tavrel with a read-only program folder and fresh user folders,
# chooses the demo fixture in the start-up dialog, and starts it again: the choice must
# have been kept in the user's configuration folder, so no chooser appears the second time.
# A third start names the installed example project, which must open.
set -euo pipefail
build="$1"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }
scratch="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  chmod -R u+w "$scratch" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$scratch/usr" >/dev/null
chmod -R a-w "$scratch/usr"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
mkdir -p "$HOME"
settings="$XDG_CONFIG_HOME/tavrel/tavrel.cfg"
fixture="$scratch/usr/share/tavrel/fixtures/demo.fixture"

"$scratch/usr/bin/tavrel" --version | grep -Eqx 'tavrel [0-9]+\.[0-9]+\.[0-9]+'

# Top-level windows of the running program other than the main window ("Tavrel - ...").
dialogs() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in Tavrel*) ;; *) echo "$w" ;; esac
  done
}
wait_for() { # seconds, command...
  local limit=$1; shift
  for _ in $(seq $((limit * 5))); do "$@" && return 0; sleep 0.2; done
  return 1
}
has_dialog() { [ -n "$(dialogs)" ]; }
main_window_up() { xdotool search --onlyvisible --pid "$pid" --name '^Tavrel' >/dev/null 2>&1; }
setting_kept() { grep -qx "lastFixture=$fixture" "$settings" 2>/dev/null; }

"$scratch/usr/bin/tavrel" &
pid=$!
wait_for 60 has_dialog || { echo "the start-up dialog did not appear"; exit 1; }
dialog=$(dialogs | head -n1)
sleep 1
# Without a window manager keys do not reach the dialog; a double click on the first row of
# the fixture list (the installed demo fixture) chooses it.
xdotool mousemove --window "$dialog" 60 174 click --repeat 2 --delay 80 1
wait_for 60 setting_kept || { echo "the chosen fixture was not stored in $settings"; cat "$settings" 2>/dev/null; exit 1; }
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""

"$scratch/usr/bin/tavrel" &
pid=$!
wait_for 60 main_window_up || { echo "the main window did not appear on the second start"; exit 1; }
sleep 3
if has_dialog; then echo "the chooser appeared again: the fixture was not kept"; exit 1; fi
[ ! -e "$scratch/usr/bin/tavrel.cfg" ] || { echo "settings written beside the installed program"; exit 1; }
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""

project_open() { xdotool search --onlyvisible --pid "$pid" --name '^Tavrel - demo$' >/dev/null 2>&1; }
"$scratch/usr/bin/tavrel" "$scratch/usr/share/tavrel/examples/demo.tvp" &
pid=$!
wait_for 120 project_open || { echo "the project named on the command line did not open"; exit 1; }
echo "the installed tavrel kept the chosen fixture in $settings and opened a project from the command line"
