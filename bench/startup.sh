#!/usr/bin/env bash
# Start-up time of the program on the demo installation, under Xvfb, against the
# floor (a Qt program that only shows an empty window). Median of RUNS runs.
#   login: process start → login window shown
#   main:  login window shown → main window shown, not counting the typing
#          (measured from the Enter key)
# Run scripts/run.sh once first (it builds and lays out demo/); build the floor
# program with -DORVALEN_BUILD_BENCH=ON.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORVALEN_BUILD_DIR:-$ROOT/build}"
RUNS="${RUNS:-7}"
export DISPLAY=:78
Xvfb "$DISPLAY" -screen 0 1280x800x24 >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true' EXIT
sleep 1

now() { date +%s%N; }
wait_name() { until xdotool search --name "$1" >/dev/null 2>&1; do sleep 0.005; done; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

floor=(); login=(); main=()
for _ in $(seq 1 "$RUNS"); do
  t0=$(now); "$BUILD/bench/floor_window" & p=$!
  wait_name "^Janela Vazia$"; t1=$(now); kill $p; wait $p 2>/dev/null || true
  floor+=($(( (t1 - t0) / 1000000 )))

  cd "$ROOT/demo/Armazenagem"
  t0=$(now); ./orvalenArmazenagem & p=$!
  wait_name "^Orvalen Armazenagem$"; t1=$(now)
  sleep 0.3
  w=$(xdotool search --name "^Orvalen Armazenagem$" | head -1)
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  xdotool type --delay 5 ADMIN; xdotool key Tab; xdotool type --delay 5 admin
  t2=$(now); xdotool key Return
  wait_name "^Orvalen Armazenagem - "; t3=$(now)
  m=$(xdotool search --name "^Orvalen Armazenagem - " | head -1)
  xdotool windowfocus --sync "$m" 2>/dev/null || true; xdotool key Escape
  for _ in $(seq 1 50); do kill -0 $p 2>/dev/null || break; sleep 0.1; done
  kill $p 2>/dev/null || true; wait $p 2>/dev/null || true
  login+=($(( (t1 - t0) / 1000000 ))); main+=($(( (t3 - t2) / 1000000 )))
done
f=$(printf '%s\n' "${floor[@]}" | median)
l=$(printf '%s\n' "${login[@]}" | median)
m=$(printf '%s\n' "${main[@]}" | median)
echo "floor (empty Qt window): ${f} ms"
echo "login window shown:      ${l} ms  ($(awk "BEGIN {printf \"%.2f\", $l/$f}") x floor)"
echo "main window after Enter: ${m} ms"
