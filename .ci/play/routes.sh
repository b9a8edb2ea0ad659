#!/usr/bin/env bash
# The route list and the vehicle list played through their buttons under Xvfb, from the worktree's root after a
# default build: a route started through the panels with two vehicles, sped up in the list of all routes, one vehicle
# taken off through its page and the route removed (a sped-up route asks first), then a vehicle upgraded in the
# vehicle list with stone seeded in the central storage; the stored vehicles must show the route gone and one vehicle
# a level up, and the tool must print the statistics record.
set -euo pipefail
tool=build/default/tools/quorvale-tool
artifacts=build/ci-artifacts
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
run="$workdir/routes"
mkdir -p "$run" "$artifacts"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/default/src/quorvale --no-tutorials --profile "$run" --frames 2 --fixed-dt 0.1 > /dev/null
# Level 3 shows the speed-up panel, a built exploration lab the menu's route buttons; the central storage gets the
# stone the second vehicle level costs.
"$tool" prefs set profile '{"Experience":0,"Level":3}' --profile "$run"
"$tool" prefs set builds "$("$tool" prefs get builds --profile "$run" | python3 -c '
import json, sys
builds = json.load(sys.stdin)
for build in builds:
    if build["Name"] == "ExplorationLab":
        build["Level"] = max(build.get("Level") or 0, 1)
    if build["Name"] == "Storage":
        for stock in build["InResources"]:
            if stock["Name"] == "Stone":
                stock["Count"] = max(stock["Count"], 50)
print(json.dumps(builds))')" --profile "$run"
cat > "$run/input.txt" <<SCRIPT
0.2 wheel -2 640 360
0.4 press 1100 650
0.6 drag 641 593
0.8 release
1.5 tapitem MiningIron IronOre out
2.5 tapitem OilPlatform IronOre in
3.5 taprow 0
4.0 taprow 0
4.5 screenshot $artifacts/routes_page.png
5.0 tap 60 470
5.8 screenshot $artifacts/routes_closed.png
6.0 tapui menu:allroutes
7.0 screenshot $artifacts/routes_all.png
7.2 tapui allroutes:row:0
7.3 screenshot $artifacts/routes_row_shown.png
7.5 tapui allroutes:speed:0
8.0 tapui allroutes:speed:0
9.0 screenshot $artifacts/routes_sped_up.png
9.2 tapui routes:vehicle:0
9.4 screenshot $artifacts/routes_taken_off.png
9.5 tapui allroutes:delete:0
10.5 screenshot $artifacts/routes_delete_dialog.png
11.0 tapui alert:0
12.0 screenshot $artifacts/routes_deleted.png
12.5 tapui allroutes:close
13.5 tapui menu:routes
14.5 screenshot $artifacts/vehicles_open.png
15.0 tapui vehicles:tab:Loose
15.5 tapui vehicles:tab:All
16.0 tapui vehicles:upgrade:0
17.0 screenshot $artifacts/vehicles_upgraded.png
17.5 tapui vehicles:close
SCRIPT
xvfb-run -a -s "-screen 0 1280x720x24" build/default/src/quorvale --no-tutorials --profile "$run" --frames 190 --fixed-dt 0.1 \
  --script "$run/input.txt" 2> "$run/stderr.txt" || { cat "$run/stderr.txt" >&2; exit 1; }
if grep -q "is not on the screen" "$run/quorvale.log"; then
  grep "is not on the screen" "$run/quorvale.log" >&2
  echo "the routes script missed a target" >&2
  exit 1
fi
"$tool" prefs get harvests --profile "$run" > "$run/harvests.json"
"$tool" prefs get routeSpeeds --profile "$run" > "$run/route_speeds.json"
"$tool" stats --profile "$run" > "$run/stats.json"
python3 - "$run/harvests.json" "$run/route_speeds.json" "$run/stats.json" <<'CHECK'
import json
import sys

def name(record):
    return record.get("Name") if isinstance(record, dict) else record

harvests = json.load(open(sys.argv[1]))
speeds = json.load(open(sys.argv[2]))
stats = json.load(open(sys.argv[3]))
routes = [(name(h.get("FromBuild")), name(h.get("ToBuild")), name(h.get("Resource"))) for h in harvests]
if ("MiningIron", "OilPlatform", "IronOre") in routes:
    sys.exit(f"a vehicle is still stored on the removed iron ore route: {routes}")

if speeds:
    sys.exit(f"the removed route kept its speed-up: {speeds}")
levels = sorted(h["FullLevel"] for h in harvests)
if levels.count(2) != 1 or len(harvests) != 6:
    sys.exit(f"not exactly one of the six vehicles stored at level 2: {levels}")
if not isinstance(stats.get("builds"), list) or not isinstance(stats.get("routes"), list):
    sys.exit(f"the statistics JSON has no builds and routes lists: {stats}")
print(f"route removed and its speed-up gone; vehicle levels {levels}; "
      f"statistics of {len(stats['builds'])} buildings and {len(stats['routes'])} routes")
CHECK
for shot in routes_page routes_all routes_row_shown routes_taken_off routes_sped_up routes_delete_dialog routes_deleted vehicles_open vehicles_upgraded; do
  if ! head -c 8 "$artifacts/$shot.png" 2>/dev/null | grep -q PNG; then
    echo "the routes run wrote no $shot.png" >&2
    exit 1
  fi
done
echo "routes CI passed"
