#!/usr/bin/env bash
# Two things a returning player meets, played through the window under Xvfb from the repository root after the
# default build:
# - the "while you were away" window: a route started through the panels, the stored date then set two hours back
#   as if the game had been closed that long; the next start catches up and shows what the route delivered, and
#   away:close closes it;
# - undo in road mode: a road built and confirmed, then road mode entered again and road:undo pressed; the stored
#   roads and the storage's stone must be as they were before the road.
set -euo pipefail
tool=build/default/tools/quorvale-tool
game=build/default/src/quorvale
artifacts=build/ci-artifacts/away
mkdir -p "$artifacts"
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT

window() {
  local profile=$1 frames=$2
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" --no-tutorials --profile "$profile" --frames "$frames" \
    --fixed-dt 0.1 --script "$profile/input.txt" > /dev/null 2>&1
  if grep -q "is not on the screen" "$profile/quorvale.log"; then
    grep "is not on the screen" "$profile/quorvale.log" >&2
    exit 1
  fi
}

away="$workdir/away"
mkdir -p "$away"
cat > "$away/input.txt" <<SCRIPT
0.2 wheel -2 640 360
0.4 press 1100 650
0.6 drag 641 593
0.8 release
1.5 tapitem MiningIron Stone out
2.5 tapitem ExplorationLab Stone in
3.5 taprow 0
SCRIPT
window "$away" 50
last=$("$tool" prefs get last_date --profile "$away")
"$tool" prefs set last_date "$((last - 7200))" --int --profile "$away"
cat > "$away/input.txt" <<SCRIPT
0.5 screenshot $artifacts/away_open.png
1.0 tapui away:close
1.5 screenshot $artifacts/away_closed.png
SCRIPT
window "$away" 20
if ! grep -q "Last pause 720[0-9]" "$away/quorvale.log"; then
  echo "the second start did not catch up two hours" >&2
  exit 1
fi
"$tool" prefs get builds --profile "$away" | python3 -c '
import json, sys
lab = {b["Name"]: b for b in json.load(sys.stdin)}["ExplorationLab"]
stone = [r["Count"] for r in lab["InResources"] if r["Name"] == "Stone"]
if not stone or stone[0] <= 0:
    sys.exit(f"the time away brought the lab no stone: {lab}")
print(f"two hours away: the lab holds {stone[0]} stone; the away window was shown and closed")'

undo="$workdir/undo"
mkdir -p "$undo"
cat > "$undo/input.txt" <<SCRIPT
0.2 wheel -2 640 360
0.4 press 1100 650
0.6 drag 641 593
0.8 release
1.0 key R
1.5 tapmap 4 -3
2.0 tapmap 6 -3
3.5 tapui road:ok
4.5 key R
5.5 screenshot $artifacts/undo_offered.png
6.0 tapui road:undo
7.0 screenshot $artifacts/undo_done.png
SCRIPT
window "$undo" 80
"$tool" prefs get roads --profile "$undo" > "$undo/roads_after.json"
"$tool" prefs get builds --profile "$undo" > "$undo/builds.json"
python3 - "$undo/roads_after.json" "$undo/builds.json" <<'CHECK'
import json
import sys

roads = {(r["Key"]["x"], r["Key"]["y"]) for r in json.load(open(sys.argv[1]))}
left = [cell for cell in [(4, -3), (5, -3), (6, -3)] if cell in roads]
if left:
    sys.exit(f"the undone road's cells {left} are still in the stored road table")
storage = {build["Name"]: build for build in json.load(open(sys.argv[2]))}["Storage"]
stone = [r["Count"] for r in storage["InResources"] if r["Name"] == "Stone"]
if stone != [40]:
    sys.exit(f"the undone road did not give its 3 stone back: {stone}")
print("road (4,-3)..(6,-3) built and undone: gone from the stored roads, the storage's 40 stone given back")
CHECK
for shot in away_open away_closed undo_offered undo_done; do
  if ! head -c 8 "$artifacts/$shot.png" 2>/dev/null | grep -q PNG; then
    echo "no $shot.png was written" >&2
    exit 1
  fi
done
