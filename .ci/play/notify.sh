#!/usr/bin/env bash
# CI stage: local notifications through the window under Xvfb. From the repository root, after the default build.
# A delivery route is started through the window's panels, the window is minimised (the player leaves: the route's
# notification is scheduled) and restored (it is taken back). Where no notification service runs, as on CI's
# machine, the game says so in exactly one log line, and neither fails nor waits; the same holds on a session bus
# that nobody serves notifications on. With the settings' switch off, minimising schedules nothing.
set -euo pipefail

game=build/default/src/quorvale
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT

write_script() {
  cat > "$1/input.txt" <<'SCRIPT'
0.2 wheel -2 640 360
0.4 press 1100 650
0.6 drag 641 593
0.8 release
1.5 tapitem MiningIron IronOre out
2.5 tapitem OilPlatform IronOre in
3.5 taprow 0
5.0 minimize
9.0 restore
SCRIPT
}

# $1: the profile; the rest: what the game runs under (env settings, a bus).
play() {
  local profile=$1
  shift
  mkdir -p "$profile"
  write_script "$profile"
  local started=$SECONDS
  if ! timeout 120 "$@" xvfb-run -a -s "-screen 0 1280x720x24" "$game" --no-tutorials --profile "$profile" --frames 120 \
    --fixed-dt 0.1 --script "$profile/input.txt"; then
    echo "the game failed or did not end within 120 s" >&2
    tail -n 30 "$profile/quorvale.log" >&2 || true
    exit 1
  fi
  echo "played in $((SECONDS - started)) s"
}

# $1: the profile; $2: what the "no service" line must give as its reason.
check() {
  python3 - "$1/quorvale.log" "$2" <<'CHECK'
import sys

lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
reason = sys.argv[2]

def index(text, after=-1):
    for i in range(after + 1, len(lines)):
        if text in lines[i]:
            return i
    sys.exit(f"no log line with {text!r} after line {after + 1}")

silent = [line for line in lines if "Local notifications:" in line]
if len(silent) != 1 or "no notification service runs" not in silent[0] or reason not in silent[0]:
    sys.exit(f"expected one line saying no notification service runs ({reason}); got {silent}")
minimised = index("Window minimised")
scheduled = index("ScheduleNotification OilPlatform IronOre", minimised)
passed = index("ScheduleNotifications", minimised)
restored = index("Window restored", passed)
print(silent[0].split("] ", 2)[-1])
print(lines[scheduled].split("] ", 2)[-1])
print(f"minimised at log line {minimised}, scheduled at {scheduled}, restored at {restored}")
CHECK
}

echo "=== no session bus"
mkdir -p "$workdir/empty-runtime"
play "$workdir/nobus" env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$workdir/empty-runtime"
check "$workdir/nobus" "there is no session bus"

echo "=== notifications switched off in the settings (\"notify\" 0)"
mkdir -p "$workdir/off"
build/default/tools/quorvale-tool prefs set notify 0 --int --profile "$workdir/off" >/dev/null
play "$workdir/off" env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$workdir/empty-runtime"
python3 - "$workdir/off/quorvale.log" <<'CHECK'
import sys

lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
if not any("Window minimised" in line for line in lines):
    sys.exit("the window was not minimised")
scheduled = [line for line in lines if "ScheduleNotification" in line]
if scheduled:
    sys.exit(f"notifications were scheduled although they are switched off: {scheduled}")
print("minimised with notifications switched off: nothing scheduled")
CHECK

if command -v dbus-run-session >/dev/null; then
  echo "=== a session bus without a notification service"
  play "$workdir/bus" dbus-run-session --
  check "$workdir/bus" "nobody on the session bus shows notifications"
fi
echo "notifications under Xvfb: ok"
