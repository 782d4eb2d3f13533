#!/usr/bin/env bash
# The desk as the conductor of an evening: one pavlune-desk watching ROOMS displays
# (offscreen, 1920x1080, each on a running round page) with its page open, measured in one
# run first without a plan (its floor) and then while it runs a plan on every room. The
# plan's rounds are short (one board of 0:10, moves of 0:05) so that the desk sends every
# room a new page every 15 seconds while it is measured, and keeps its plans on disk at
# each of them.
# Each line gives the desk's CPU (percent of one core) and PSS, the displays' CPU as the
# mean of one display, and the round pages each display took in the measured time.
#
#   bench/measure_desk_plan.sh [BUILD_DIR] [SECONDS] [ROOMS]
#
# Defaults: build, 60 seconds, 20 rooms.
set -euo pipefail

BUILD=${1:-build}
SECONDS_MEASURED=${2:-60}
ROOMS=${3:-20}
PAVLUNE=$BUILD/pavlune
SEND=$BUILD/pavlune-send
DESK=$BUILD/pavlune-desk
POLL=$(dirname "$0")/page_poll.py
source "$(dirname "$0")/lib/measure.sh"

for f in "$PAVLUNE" "$SEND" "$DESK"; do
  [ -x "$f" ] || { echo "measure_desk_plan: no $f (make build)" >&2; exit 1; }
done

start_rooms measure_desk_plan "$ROOMS" "$PAVLUNE" "$SEND"

# The round pages (303) that every display has taken, together; asked of all at once, so
# that the count covers the measured time and little more.
pages_taken() {
  local i asks=()
  for i in "${!PORTS[@]}"; do
    "$SEND" --port "${PORTS[$i]}" status --json >"$SCRATCH/status$i" &
    asks+=($!)
  done
  wait "${asks[@]}"
  python3 -c 'import json, sys
print(sum(json.load(open(name))["messages"].get("303", 0) for name in sys.argv[1:]))' "$SCRATCH"/status*
}

# measure LABEL PID: the desk's CPU and PSS, the mean display's CPU, and the pages a display
# took between the two counts (which take a while of their own to ask every display).
measure() {
  local label=$1 pid=$2 a0 a1 d0 d1 p0 p1 t0 t1
  sleep 5
  t0=$(date +%s%N)
  p0=$(pages_taken)
  a0=$(cpu_ticks "$pid")
  d0=$(cpu_ticks_sum "${DISPLAYS[@]}")
  sleep "$SECONDS_MEASURED"
  a1=$(cpu_ticks "$pid")
  d1=$(cpu_ticks_sum "${DISPLAYS[@]}")
  p1=$(pages_taken)
  t1=$(date +%s%N)
  printf '%-30s cpu %6s%%  pss %5s MiB   one display cpu %6s%%   pages a display %s in %s s\n' "$label" \
    "$(percent $((a1 - a0)) "$SECONDS_MEASURED")" "$(mib "$(pss_kib "$pid")")" \
    "$(percent $(((d1 - d0) / ROOMS)) "$SECONDS_MEASURED")" \
    "$(awk -v p=$((p1 - p0)) -v n="$ROOMS" 'BEGIN { printf "%.1f", p / n }')" \
    "$(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.0f", ns / 1e9 }')"
}

room_args=()
rooms_json=""
for i in $(seq "$ROOMS"); do
  room_args+=(--room "Room $i=127.0.0.1:${PORTS[$((i - 1))]}")
  rooms_json+="${rooms_json:+, }\"Room $i\""
done
# Its own state folder: the running plan is kept there, not beside the user's.
XDG_CONFIG_HOME=$SCRATCH/desk XDG_STATE_HOME=$SCRATCH/desk-state "$DESK" --no-browser --port 0 "${room_args[@]}" \
  >"$SCRATCH/desk.out" 2>&1 &
desk_pid=$!
PIDS+=("$desk_pid")
for _ in $(seq 100); do grep -q serving "$SCRATCH/desk.out" && break; sleep 0.1; done
url=$(sed -n 's/.*serving \(http[^ ]*\).*/\1/p' "$SCRATCH/desk.out")
[ -n "$url" ] || { echo "measure_desk_plan: the desk did not start" >&2; exit 1; }
python3 "$POLL" "$url" --plans &
PIDS+=($!)

echo "$ROOMS rooms, ${SECONDS_MEASURED} s each, one desk with its page open"
measure "pavlune-desk, no plan" "$desk_pid"

plan="{\"name\": \"Bench evening\", \"rooms\": [$rooms_json], \"rounds\": 99, \"boardsPerRound\": 1,
       \"boardTime\": \"0:10\", \"moveTime\": \"0:05\"}"
answer=$(curl -s --noproxy '*' -H 'Content-Type: application/json' -w ' %{http_code}' -d "$plan" "${url}api/plans")
[ "${answer##* }" = 201 ] || { echo "measure_desk_plan: the plan was refused: $answer" >&2; exit 1; }
measure "pavlune-desk, plan running" "$desk_pid"
