#!/bin/sh
# Pictures of the shell's windows under a virtual X display: the forms one by one, then the real
# tarvdesk at its splash and at its login. Usage: tools/screens/screens.sh <build-dir> <out-dir>
set -e
build=${1:?build folder}
out=${2:?picture folder}
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
  build=$1; out=$2
  "$build/tools/screens/screens" --forms "$out"
  home=$(mktemp -d); runtime=$(mktemp -d); chmod 700 "$runtime"
  XDG_RUNTIME_DIR=$runtime TARV_HOME=$home "$build/apps/tarvdesk/tarvdesk" & pid=$!
  sleep 1.5; "$build/tools/screens/screens" --root "$out/20-tarvdesk-splash.png"
  sleep 3.5; "$build/tools/screens/screens" --root "$out/21-tarvdesk-login.png"
  kill $pid; wait $pid 2>/dev/null || true
  rm -rf "$home" "$runtime"
' sh "$build" "$out"
