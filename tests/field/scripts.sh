#!/usr/bin/env bash
# The scripts as a user runs them: from another folder, with a relative
# FILE, while a wineserver of someone else's runs in the prefix (the one
# scripts/test started stands for a session the user has open). They must
# work beside it and leave it, and the display, running.
set -euo pipefail
cd "$(dirname "$0")/../.."
check=scripts
source tests/field/lib.sh
root=$PWD

# True when a wineserver serves the prefix. The probe starts one when none
# does; that one is stopped again at once.
server_runs() {
  if wineserver -p >/dev/null 2>&1 </dev/null; then
    wineserver -k >/dev/null 2>&1 || true
    return 1
  fi
}

server_runs || field_fail "no wineserver runs before the check (run it from scripts/test)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/here"
cp examples/field3.dat "$work/here/mine.dat"

# scripts/demo FILE takes FILE from where the user stands.
expected=$(cd "$work/here" && env -u DISPLAY wine "$root/$build/bin/vxhost.exe" import mine.dat --silent)
status=0
got=$(cd "$work/here" && bash "$root/scripts/demo" mine.dat 2>"$work/demo.err") || status=$?
[ "$status" = 0 ] || field_fail "scripts/demo mine.dat ended with status $status: $(cat "$work/demo.err")"
field_expect "scripts/demo mine.dat from the file's folder" "$expected" "$got"
server_runs || field_fail "scripts/demo stopped a wineserver it had not started"

# A shell that sources the set-up and brings wine up and down beside a
# running server leaves it running.
(
  source scripts/wine-env.sh
  vx_wine_up
  [ "$VX_WINESERVER_OURS" = 0 ] || exit 1
  vx_wine_down
) || field_fail "vx_wine_up took a running wineserver for its own"
server_runs || field_fail "vx_wine_down stopped a wineserver it had not started"

# scripts/screenshot brings up a display and a wineserver of its own and
# stops only those. (The subshell above kept its set-up, DISPLAY too, to
# itself.)
# shellcheck disable=SC2031
if [ -n "${DISPLAY:-}" ]; then
  bash scripts/screenshot grid "$work/grid.png" >/dev/null 2>"$work/shot.err" ||
    field_fail "scripts/screenshot grid failed: $(cat "$work/shot.err")"
  [ -s "$work/grid.png" ] || field_fail "scripts/screenshot grid wrote no picture"
  xwininfo -root >/dev/null 2>&1 || field_fail "scripts/screenshot stopped the display $DISPLAY"
  server_runs || field_fail "scripts/screenshot stopped a wineserver it had not started"
fi
field_ok
