#!/usr/bin/env bash
# A game continued on another device, against a real save server, from the repository root after the default build.
# The game is played once and saved to the server; in the window it is minimised, and while it waits another device
# of the same account saves its game (a copy with 77 Banks, put straight to the server); on restore the game asks the
# server again, shows the alert, and its button starts the scenes again, which load the other device's game. The
# store must then hold the 77 Banks. The minimised wait is real time: the copy must be more than ten seconds newer.
set -euo pipefail
tool=build/default/tools/quorvale-tool
game=build/default/src/quorvale
server=build/default/server/quorvale-server
artifacts=build/ci-artifacts/continued
mkdir -p "$artifacts"
work=$(mktemp -d)
: >"$work/server.out"
"$server" --port 0 --store "sqlite:$work/server.db" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
port=
for _ in $(seq 50); do
  port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/server.out")
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "the save server did not start" >&2
  cat "$work/server.err" >&2
  exit 1
fi
url="http://127.0.0.1:$port"
profile="$work/device"
mkdir -p "$profile"
"$game" --headless --no-tutorials --profile "$profile" --server "$url" --frames 100 --fixed-dt 0.1 > /dev/null 2>&1
device=$("$tool" prefs get DeviceId --profile "$profile")
curl -sf "$url/user/$device" | python3 -c '
import json, sys
game = json.load(sys.stdin)
for resource in game.get("globalResources") or []:
    if resource.get("Name") == "Banks":
        resource["Count"] = 77
for key in ("_id", "date", "serverTime", "bonus"):
    game.pop(key, None)
json.dump(game, sys.stdout)' > "$work/other_device.json"
cat > "$profile/input.txt" <<SCRIPT
1.0 minimize
100.0 restore
108.0 screenshot $artifacts/continued_alert.png
110.0 tapui alert:0
SCRIPT
# The other device saves twelve seconds into the wait.
( sleep 12; curl -sf -X PUT -H 'Content-Type: application/json' --data @"$work/other_device.json" "$url/user" \
  > "$work/put.out" ) &
other_device=$!
timeout 150 xvfb-run -a -s "-screen 0 1280x720x24" "$game" --no-tutorials --profile "$profile" --server "$url" \
  --frames 1200 --fixed-dt 0.1 --script "$profile/input.txt" > /dev/null 2>&1
wait "$other_device"
cp "$profile/quorvale.log" "$artifacts/quorvale.log"
for line in "The server's game was saved at" "Starting again from the loading scene" "Set network save"; do
  if ! grep -q "$line" "$profile/quorvale.log"; then
    echo "the game never logged \"$line\"" >&2
    exit 1
  fi
done
"$tool" prefs get global_resources --profile "$profile" | python3 -c '
import json, sys
banks = {r["Name"]: r["Count"] for r in json.load(sys.stdin)}.get("Banks")
if banks != 77:
    sys.exit(f"the other device'"'"'s game was not loaded: {banks} Banks")
print("the game continued on another device was offered on restore and loaded: 77 Banks")'
