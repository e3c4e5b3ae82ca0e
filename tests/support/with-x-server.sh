#!/usr/bin/env bash
# with-x-server.sh WM COMMAND...: runs COMMAND on a private X server (Xvfb on a free display)
# under the window manager WM ("openbox", or "none" for a bare server), with Qt's X11 platform;
# both are stopped when COMMAND ends. Exits with COMMAND's status.
set -uo pipefail
wm=$1; shift
dir=$(mktemp -d)
xvfb=; wmpid=
stop() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null && wait "$wmpid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' TERM INT

# Xvfb picks a free display itself and writes its number once it takes connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$dir/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$dir/display" ]; then
  echo "Xvfb did not start:" >&2; cat "$dir/xvfb.log" >&2; exit 1
fi
export DISPLAY=":$(head -n1 "$dir/display")" QT_QPA_PLATFORM=xcb

case "$wm" in
none) ;;
openbox)
  openbox --sm-disable >"$dir/wm.log" 2>&1 &
  wmpid=$!
  # The window manager is ready once it names itself on the root window.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wmpid" 2>/dev/null || break
    sleep 0.1
  done
  if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "openbox did not start:" >&2; cat "$dir/wm.log" >&2; exit 1
  fi
  ;;
*) echo "unknown window manager: $wm" >&2; exit 2 ;;
esac

"$@"
