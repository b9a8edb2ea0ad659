#!/usr/bin/env bash
# The tutorials played through the window on a fresh profile, without --no-tutorials: only the opening dialog's
# taps (dialog:next) and the step tutorial's hint buttons (tutorial:hint) as they appear. Afterwards the store holds
# the opening's flag, the first step tutorial's marker and a vehicle on a route. Run from the repository root after
# the default build; keeps a dialog bubble's and a hint's screenshot under build/ci-artifacts/.
set -euo pipefail
tool=build/default/tools/quorvale-tool
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
run="$workdir/tutorials"
artifacts=build/ci-artifacts
mkdir -p "$run" "$artifacts"
cat > "$run/input.txt" <<SCRIPT
0.6 screenshot $artifacts/tutorial_dialog_typing.png
1.0 tapui dialog:next
1.5 screenshot $artifacts/tutorial_dialog.png
2.0 tapui dialog:next
2.8 screenshot $artifacts/tutorial_dialog_robot.png
3.0 tapui dialog:next
4.0 tapui dialog:next
5.0 tapui dialog:next
6.0 tapui dialog:next
7.0 tapui dialog:next
8.0 tapui dialog:next
9.0 tapui dialog:next
11.5 screenshot $artifacts/tutorial_hint.png
12.0 tapui tutorial:hint
15.0 screenshot $artifacts/tutorial_hint_second.png
15.2 tapui tutorial:hint
18.0 screenshot $artifacts/tutorial_hint_vehicle.png
18.2 tapui tutorial:hint
22.0 screenshot $artifacts/tutorial_after.png
SCRIPT
xvfb-run -a -s "-screen 0 1280x720x24" build/default/src/quorvale --profile "$run" --frames 480 --fixed-dt 0.05 \
  --script "$run/input.txt" 2> "$run/stderr.txt" || { cat "$run/stderr.txt" >&2; exit 1; }
cp "$run/quorvale.log" "$artifacts/tutorials.log"
if ! grep -q "stopped after 480 frames" "$run/quorvale.log"; then
  echo "the game did not play its 480 frames" >&2
  cat "$run/stderr.txt" >&2
  tail -20 "$run/quorvale.log" >&2
  exit 1
fi
tutorial=$("$tool" prefs get Tutorial --profile "$run")
marker=$("$tool" prefs get TutorialStepsROUTE_CREATE_REPEAT --profile "$run")
"$tool" prefs get harvests --profile "$run" > "$run/harvests.json"
echo "Tutorial = $tutorial, TutorialStepsROUTE_CREATE_REPEAT = $marker"
if [ "$tutorial" != "1" ] || [ "$marker" != "1" ]; then
  echo "the opening dialog or the first step tutorial was not marked as shown" >&2
  grep -i "tutorial\|script" "$run/quorvale.log" >&2 || true
  exit 1
fi
python3 - "$run/harvests.json" <<'CHECK'
import json
import sys

def name(record):
    return record.get("Name") if isinstance(record, dict) else record

harvests = json.load(open(sys.argv[1]))
routes = [(name(h.get("FromBuild")), name(h.get("ToBuild")), name(h.get("Resource"))) for h in harvests
          if h.get("FromBuild") and h.get("ToBuild")]
print("routes:", routes)
if ("MiningIron", "OilPlatform", "IronOre") not in routes:
    sys.exit("the tutorial's hints left no vehicle on the iron ore route")
CHECK
for shot in tutorial_dialog tutorial_hint; do
  bytes=$(stat -c %s "$artifacts/$shot.png" 2>/dev/null || echo 0)
  if [ "$bytes" -lt 20000 ]; then
    echo "no real screenshot of $shot ($bytes bytes)" >&2
    exit 1
  fi
  echo "$shot.png: $bytes bytes"
done
