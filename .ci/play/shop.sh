#!/usr/bin/env bash
# The shop's windowed check: with the local test store a purchase of the smallest Banks pack pays its Banks and
# records the first purchase; without it the same taps change nothing in the store. Run from the worktree's root
# after `cmake --build build/default`.
set -euo pipefail
game=build/default/src/quorvale
tool=build/default/tools/quorvale-tool
artifacts=build/ci-artifacts/shop
rm -rf "$artifacts"
mkdir -p "$artifacts"

# The smallest pack that pays only Banks, and what it pays, as the product catalogue says.
read -r pack payout < <(python3 - <<'PICK'
import json
products = json.load(open("data/content/products.json"))["products"]
packs = [(p["payouts"][0]["quantity"], p["id"]) for p in products
         if p.get("page", "main") == "main" and [x["subtype"] for x in p.get("payouts", [])] == ["Banks"]]
quantity, pid = min(packs)
print(pid, int(quantity))
PICK
)
echo "smallest Banks pack: $pack ($payout Banks)"

play() {
  local profile=$1
  shift
  mkdir -p "$profile"
  cat > "$profile/input.txt" <<SCRIPT
1.0 tapui menu:shop
1.5 screenshot $profile/shop.png
2.0 tapui shop:buy:$pack
2.5 screenshot $profile/bought.png
3.0 tapui shop:close
SCRIPT
  # A first run of the profile stores the new game; the second run opens the shop and buys.
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" --no-tutorials --profile "$profile" --frames 20 --fixed-dt 0.05 "$@"
  "$tool" prefs export --profile "$profile" > "$profile/before.json"
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" --no-tutorials --profile "$profile" --frames 80 --fixed-dt 0.05 \
    --script "$profile/input.txt" "$@"
  "$tool" prefs export --profile "$profile" > "$profile/after.json"
}

banks_and_purchase() {
  python3 - "$1" <<'READ'
import json, sys
prefs = json.load(open(sys.argv[1]))
def value(key):
    entry = prefs.get(key)
    return entry.get("value") if isinstance(entry, dict) else entry
banks = next((r["Count"] for r in json.loads(value("global_resources") or "[]") if r.get("Name") == "Banks"), 0)
print(banks, value("Unique_PU"))
READ
}

play "$artifacts/test-store" --test-store
read -r before _ < <(banks_and_purchase "$artifacts/test-store/before.json")
read -r after purchase < <(banks_and_purchase "$artifacts/test-store/after.json")
echo "with --test-store: Banks $before -> $after, Unique_PU $purchase"
if [ "$after" -ne $((before + payout)) ] || [ "$purchase" != "1" ]; then
  echo "the test purchase of $pack did not pay $payout Banks and record the first purchase" >&2
  exit 1
fi

play "$artifacts/no-store"
read -r before purchase_before < <(banks_and_purchase "$artifacts/no-store/before.json")
read -r after purchase < <(banks_and_purchase "$artifacts/no-store/after.json")
echo "without a store: Banks $before -> $after, Unique_PU $purchase"
if [ "$after" -ne "$before" ] || [ "$purchase" != "$purchase_before" ]; then
  echo "without a payment service the purchase taps changed the store" >&2
  exit 1
fi
echo "shop check passed"
