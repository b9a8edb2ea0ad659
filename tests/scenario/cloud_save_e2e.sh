#!/usr/bin/env bash
# End to end on loopback: a game uploads on quit, a second device with the same identity downloads that game at its
# first start, continues it through the first-run choice, and ends up with the same state as the server's copy.
#   usage: cloud_save_e2e.sh GAME TOOL SERVER
set -euo pipefail
game=$1
tool=$2
server=$3

work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "cloud save e2e: $*" >&2
  for log in "$work"/*/quorvale.log "$work/server.err"; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

# The background job opens its output file only once it has forked, so create it first: the port poll below must
# not race the server for the file's existence.
: >"$work/server.out"
"$server" --port 0 --store "sqlite:$work/server.db" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/server.out")
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || fail "the server did not start"
url="http://127.0.0.1:$port"

run() {  # run PROFILE ARGS...: a short headless game against the server
  local profile=$1
  shift
  timeout 60 "$game" --headless --profile "$profile" --server "$url" --frames 40 --fixed-dt 0.05 "$@" \
    >/dev/null 2>&1 || fail "the game in $profile failed"
}

# Device A: the first start makes a new game and adopts the identity the server hands out.
run "$work/a"
identity=$("$tool" prefs get DeviceId --profile "$work/a")
[ -n "$identity" ] && [ "$identity" != "-" ] || fail "device A has no identity from the server"
# Play on: the player reaches level 3 with 150 experience, and the quit uploads it.
"$tool" prefs set profile '{"Experience":150,"Level":3}' --profile "$work/a"
run "$work/a"
grep -q "Upload complete!" "$work/a/quorvale.log" || fail "device A never finished an upload"

# Device B: a fresh install that signs in as the same player and continues the server's game.
"$tool" prefs set DeviceId "$identity" --profile "$work/b"
run "$work/b" --choose continue
grep -q "Set network save" "$work/b/quorvale.log" || fail "device B did not take the server's game"

profile_b=$("$tool" prefs get profile --profile "$work/b")
[ "$profile_b" = '{"Experience":150,"Level":3}' ] || fail "device B's profile is $profile_b"
builds_a=$("$tool" prefs get builds --profile "$work/a")
builds_b=$("$tool" prefs get builds --profile "$work/b")
[ "$builds_a" = "$builds_b" ] || fail "device B's buildings differ from device A's"

# The server's copy agrees with what device B now plays.
answer=$(curl -sf "$url/user/$identity") || fail "the server does not answer for $identity"
case "$answer" in
  *'"profile":{"Experience":150,"Level":3}'*) ;;
  *) fail "the server's copy has another profile" ;;
esac
echo "cloud save e2e: 1 passed, 0 failed"
