#!/usr/bin/env bash
# The building description window under Xvfb: a tap on the universal storage's picture (build:open:) opens its
# description, then slot 0 is extended and slot 1 bought through description:slot:INDEX with Banks seeded in the
# store. Checked in the analytics events (the opening), the stored buildings (slots) and Banks, and in screenshots.
# Run from the repository root after `cmake --build build/default`.
set -euo pipefail
tool=build/default/tools/quorvale-tool
game=build/default/src/quorvale
workdir=${KEEP:-$(mktemp -d)}
artifacts=${ARTIFACTS:-build/ci-artifacts/description}
mkdir -p "$artifacts"
trap '[ -n "${KEEP:-}" ] || rm -rf "$workdir"' EXIT
run="$workdir/description"
mkdir -p "$run"
# A first run stores a new game; the store is then given a colony of level 3 with a working universal storage where
# the map places it (one open slot of 50), and 100 Banks.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --no-tutorials --profile "$run" --frames 2 --fixed-dt 0.1 > /dev/null
"$tool" prefs set builds "$("$tool" prefs get builds --profile "$run" | python3 -c '
import json, sys
builds = json.load(sys.stdin)
# The universal storage stands only in a colony of level 3.
for b in builds:
    if b["Name"] == "CentralControl":
        b["Level"] = max(b["Level"], 3)
authored = {b["Name"]: b for b in json.load(open("data/Save/builds.json"))}
storage = dict(authored["UniversalStorage"])
storage.update({"Level": 1, "CurrentSlots": 1, "SlotCapacity": [50] * 8, "InResources": [None], "OutResources": [None]})
builds.append(storage)
print(json.dumps(builds))')" --profile "$run"
"$tool" prefs set global_resources "$("$tool" prefs get global_resources --profile "$run" | python3 -c '
import json, sys
r = json.load(sys.stdin)
for e in r:
    if e["Name"] == "Banks":
        e["Count"] = 100
print(json.dumps(r))')" --profile "$run"
cat > "$run/input.txt" <<SCRIPT
# The camera glides to the storage first; the taps come once it has settled.
0.5 tapminimap -3 8
2.5 tapui build:open:UniversalStorage
3.2 screenshot $artifacts/description_open.png
3.5 tapui description:slot:0
4.2 tapui description:slot:1
4.8 screenshot $artifacts/description_slots.png
5.2 tapui description:close
5.8 screenshot $artifacts/description_closed.png
SCRIPT
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --no-tutorials --profile "$run" --frames 80 --fixed-dt 0.1 \
  --script "$run/input.txt" --events "$run/events.jsonl"
if grep -q "is not on the screen" "$run/quorvale.log"; then
  echo "the description script missed a target" >&2
  grep "is not on the screen" "$run/quorvale.log" >&2
  exit 1
fi
"$tool" prefs get builds --profile "$run" > "$run/builds.json"
"$tool" prefs get global_resources --profile "$run" > "$run/global_resources.json"
python3 - "$run/events.jsonl" "$run/builds.json" "$run/global_resources.json" <<'CHECK'
import json
import sys

events = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
opened = [e for e in events if e["event"] == "BuildInfoOpen"]
if not any("UniversalStorage" in json.dumps(e["params"]) for e in opened):
    sys.exit(f"no BuildInfoOpen for the universal storage: {opened}")
storage = next(b for b in json.load(open(sys.argv[2])) if b["Name"] == "UniversalStorage")
if storage["CurrentSlots"] != 2:
    sys.exit(f"the universal storage has {storage['CurrentSlots']} slots, not 2")
if storage["SlotCapacity"][0] != 100:
    sys.exit(f"slot 0 was not extended to 100: {storage['SlotCapacity']}")
banks = next(r for r in json.load(open(sys.argv[3])) if r["Name"] == "Banks")["Count"]
if banks != 100 - 15 - 20:
    sys.exit(f"the extension (15) and the new slot (20) did not cost 35 Banks: {banks} left")
print(f"description opened by a tap on the picture; slots {storage['CurrentSlots']}, capacities "
      f"{storage['SlotCapacity'][:2]}; {banks} Banks left")
CHECK
for shot in description_open description_slots description_closed; do
  if ! head -c 8 "$artifacts/$shot.png" 2>/dev/null | grep -q PNG; then
    echo "the description run wrote no $shot.png" >&2
    exit 1
  fi
done
echo "description check passed; screenshots in $artifacts"
