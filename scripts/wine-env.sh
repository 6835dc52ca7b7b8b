# shellcheck shell=bash
# Shared wine set-up, sourced by the scripts. Every wine program of the
# project runs in the build tree's own prefix, never in ~/.wine.
VX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${VX_WINEPREFIX:-$VX_ROOT/build/windows/wineprefix}
export WINEARCH=win32
export WINEDEBUG=-all
# No mono or gecko install prompts, and no menu entries on the machine.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

# Creates the prefix once: 4 to 6 s and about 600 MB.
vx_wine_prefix() {
  [ -f "$WINEPREFIX/.vx-ready" ] && { vx_wine_crash_dialog_off; return 0; }
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    exec 9>"$WINEPREFIX.lock"
    flock 9
    [ -f "$WINEPREFIX/.vx-ready" ] && exit 0
    env -u DISPLAY wineboot -i >/dev/null 2>&1 || true
    # Without a window manager wine would draw no caption and wait about
    # 2 s on every window close unless its windows are unmanaged.
    env -u DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
      >/dev/null 2>&1
    # Dialogs name Tahoma; without it wine substitutes a face with other
    # dialog units.
    local fonts=/usr/share/wine/fonts
    for f in tahoma.ttf tahomabd.ttf marlett.ttf; do
      [ -f "$fonts/$f" ] && cp "$fonts/$f" "$WINEPREFIX/drive_c/windows/Fonts/"
    done
    wineserver -w
    touch "$WINEPREFIX/.vx-ready"
  )
  vx_wine_crash_dialog_off
}

# A program that crashes ends at once with its exception code: wine's crash
# dialog would wait for a person (under Xvfb, until ctest's timeout). Set
# once in every prefix, those made before this setting too.
vx_wine_crash_dialog_off() {
  [ -f "$WINEPREFIX/.vx-no-crash-dialog" ] && return 0
  (
    exec 9>"$WINEPREFIX.lock"
    flock 9
    [ -f "$WINEPREFIX/.vx-no-crash-dialog" ] && exit 0
    env -u DISPLAY wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD \
      /d 0 /f >/dev/null 2>&1 </dev/null || exit 0
    # Saved once the server ends; a persistent one (vx_wine_up, or a session
    # of the user's) holds it until it is stopped, and the next call here
    # sets it again meanwhile, so waiting for one is no failure.
    if timeout 20 wineserver -w; then
      touch "$WINEPREFIX/.vx-no-crash-dialog"
    fi
  )
}

# Starts a persistent wineserver and wine's background services before a
# test run, so that they do not hold ctest's output pipe open. A server that
# already runs in the prefix (a session of the user's, or the one that a
# calling script started) is used as it is: `wineserver -p` then refuses
# with a status of its own, and the server stays its owner's to stop.
# Sets VX_WINESERVER_OURS to 1 when this call started the server.
vx_wine_up() {
  vx_wine_prefix
  VX_WINESERVER_OURS=0
  if wineserver -p >/dev/null 2>&1 </dev/null; then
    VX_WINESERVER_OURS=1
  fi
  env -u DISPLAY wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

# Stops the wineserver only when vx_wine_up started it, so that a script
# never ends a session that the user had open in the same prefix.
vx_wine_down() {
  if [ "${VX_WINESERVER_OURS:-0}" = 1 ]; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  VX_WINESERVER_OURS=0
}

# Starts Xvfb on a free display and exports DISPLAY; sets VX_XVFB_PID.
vx_xvfb_up() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 </dev/null &
    VX_XVFB_PID=$!
    for _ in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && { export DISPLAY=":$n"; return 0; }
      kill -0 "$VX_XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$VX_XVFB_PID" 2>/dev/null || true
  done
  echo "could not start Xvfb" >&2
  return 1
}

vx_xvfb_down() {
  if [ -n "${VX_XVFB_PID:-}" ]; then
    kill "$VX_XVFB_PID" 2>/dev/null || true
  fi
  VX_XVFB_PID=
}
