#!/usr/bin/env bash
# Builds the program and starts it on a demo installation with an embedded database:
#   demo/Armazenagem  the program folder (the program, its INI)
#   demo/Dados        the shared server folder (connection INI, database file)
#   demo/Update       the published copy of the program and the updater
# The demo database is created once; delete demo/ to start afresh.
# Log in as ADMIN with the password admin (or GERENTE / gerente).
# Without a display the program runs under a virtual display of its own: the
# script logs in as a user would, saves a screenshot of the main window, prints
# its path and closes the program as a user would: Esc on the main window, then
# Enter on the satisfaction survey, which leaves it without answering. The run
# fails when the survey does not appear, the program does not end by itself or
# an answer file was written.
#
# Variables read:
#   ORVALEN_BUILD_DIR       the build folder (default: build/ in the repository)
#   ORVALEN_DEMO_DIR        the demo installation (default: demo/ in the repository)
#   ORVALEN_DEMO_PRODUTOS   products of a newly created demo database (default 300)
#   DISPLAY, WAYLAND_DISPLAY  when either is set the program opens there and stays open
#   TMPDIR                  where a run without a display keeps its own files
#
# Several runs may start at once: building and laying out the installation is
# done by one of them at a time; a run without a display works on its own copy
# of the installation (the embedded engine lets one process open a database
# file), has its own virtual display, finds only the windows of the program it
# started and ends only that.
source "$(dirname "$0")/common.sh"

DEMO="${ORVALEN_DEMO_DIR:-$ROOT/demo}"
mkdir -p "$DEMO/Dados" "$DEMO/Armazenagem" "$DEMO/Update"
DEMO="$(cd "$DEMO" && pwd)"
DB="$DEMO/Dados/ARMAZENAGEM.FDB"
TOOL="$BUILD/tools/armazenagem-db/armazenagem-db"
PROGRAM="$DEMO/Armazenagem/orvalenArmazenagem"
HEADLESS=1
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  HEADLESS=0
fi

# Copies a file over one that may be running: a new file renamed into place.
install_copy() {
  local tmp
  tmp="$(mktemp "$2.XXXXXX")"
  cp -p "$1" "$tmp"
  mv -f "$tmp" "$2"
}

# Packages, build and installation: one run at a time (the build folder's lock,
# then the demo installation's, for runs that share only one of them).
mkdir -p "$BUILD"
exec {BUILD_LOCK}>"$BUILD/.run.lock"
flock "$BUILD_LOCK"
exec {LOCK}>"$DEMO/.run.lock"
flock "$LOCK"
install_packages "${PACKAGES[@]}" zbar-tools
if [ "$HEADLESS" = 1 ]; then
  install_packages xvfb xdotool x11-apps imagemagick
fi
build
if [ ! -f "$DB" ]; then
  "$TOOL" create "$DB" --demo "${ORVALEN_DEMO_PRODUTOS:-300}"
fi
"$TOOL" ini "$DEMO/Armazenagem" "$DB" >/dev/null
# The workstation copy and the published copy carry the same time: no update is due.
install_copy "$BUILD/src/app/orvalenArmazenagem" "$PROGRAM"
install_copy "$BUILD/src/app/orvalenArmazenagem" "$DEMO/Update/orvalenArmazenagem"
install_copy "$BUILD/tools/orvalenAtualizador/orvalenAtualizador" "$DEMO/Update/orvalenAtualizador"

# Releases both installation locks.
unlock() {
  flock -u "$LOCK"
  flock -u "$BUILD_LOCK"
  exec {LOCK}>&- {BUILD_LOCK}>&-
}

if [ "$HEADLESS" = 0 ]; then
  unlock
  cd "$DEMO/Armazenagem" && exec "$PROGRAM"
fi

# No display: a virtual one of this run's own, a login typed as a user would, a
# screenshot. The embedded engine opens a database file for one process only,
# so the run works on its own copy of the installation, taken under the lock.
RUN="$(mktemp -d "${TMPDIR:-/tmp}/orvalen-run.XXXXXX")"
XVFB=""
APP=""
# Ends what this run started, and only that: the program, then its display.
cleanup() {
  if [ -n "$APP" ] && kill -0 "$APP" 2>/dev/null; then
    kill "$APP" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$APP" 2>/dev/null || true
  fi
  [ -n "$APP" ] && wait "$APP" 2>/dev/null || true
  if [ -n "$XVFB" ] && kill -0 "$XVFB" 2>/dev/null; then
    kill "$XVFB" 2>/dev/null || true
    wait "$XVFB" 2>/dev/null || true
  fi
  rm -rf "$RUN"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -p "$RUN/demo"
cp -a "$DEMO/Armazenagem" "$DEMO/Dados" "$DEMO/Update" "$RUN/demo/"
"$TOOL" ini "$RUN/demo/Armazenagem" "$RUN/demo/Dados/ARMAZENAGEM.FDB" >/dev/null
unlock

# Xvfb takes the first free display number and writes it to descriptor 3 once it
# accepts clients; -noreset keeps it from resetting (and refusing connections for
# a moment) when the check below, its first client, disconnects.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$RUN/display" >"$RUN/xvfb.log" 2>&1 &
XVFB=$!
for _ in $(seq 1 100); do
  grep -q '^[0-9][0-9]*$' "$RUN/display" 2>/dev/null && break
  if ! kill -0 "$XVFB" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$RUN/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
done
NUMBER="$(head -n 1 "$RUN/display" 2>/dev/null || true)"
if ! [[ "$NUMBER" =~ ^[0-9]+$ ]]; then
  echo "Xvfb did not report its display within 10 s:" >&2
  cat "$RUN/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$NUMBER"
if ! xdotool getdisplaygeometry >/dev/null 2>&1; then
  echo "the virtual display $DISPLAY does not answer" >&2
  exit 1
fi
echo "Virtual display $DISPLAY"

cd "$RUN/demo/Armazenagem"
./orvalenArmazenagem >"$RUN/program.log" 2>&1 &
APP=$!

# The first window of this run's program whose title matches.
find_window() {
  { xdotool search --all --pid "$APP" --name "$1" 2>/dev/null || true; } | head -n 1
}
wait_window() {
  local id
  for _ in $(seq 1 100); do
    if ! kill -0 "$APP" 2>/dev/null; then
      echo "the program ended before the window '$1' appeared:" >&2
      cat "$RUN/program.log" >&2
      kill -0 "$XVFB" 2>/dev/null || { echo "Xvfb ended:" >&2; cat "$RUN/xvfb.log" >&2; }
      return 1
    fi
    id="$(find_window "$1")"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  echo "the window '$1' did not appear" >&2
  return 1
}

LOGIN="$(wait_window "^Orvalen Armazenagem$")"
sleep 0.5
xdotool windowactivate --sync "$LOGIN" 2>/dev/null || xdotool windowfocus --sync "$LOGIN"
xdotool type --delay 40 "ADMIN"
xdotool key Tab
xdotool type --delay 40 "admin"
xdotool key Return
MAIN="$(wait_window "^Orvalen Armazenagem - ")"
sleep 1
# Tabelas > Motivos de Movimento, then Todos (F7) to list the rows.
xdotool windowfocus --sync "$MAIN" 2>/dev/null || true
xdotool key alt+a Right Return
sleep 1
SCREEN="$(find_window "^Motivos de Movimento$")"
if [ -n "$SCREEN" ]; then
  xdotool windowfocus --sync "$SCREEN" 2>/dev/null || true
fi
xdotool key F7
sleep 1
SHOT="$DEMO/tela-principal-$NUMBER.png"
import -window root "$RUN/tela.png"
mv -f "$RUN/tela.png" "$SHOT"
echo "Screenshot of the main window: $SHOT"
# Esc closes the screen; Esc on the main window then closes it (the logoff is written)
# and the satisfaction survey shows; Enter there is "Sair Sem Responder", which has
# the focus, and the program ends on its own without writing an answer.
xdotool key Escape
sleep 0.5
xdotool windowfocus "$MAIN" 2>/dev/null || true
xdotool key Escape
if SURVEY="$(wait_window "^Pesquisa de Satisfa")"; then
  sleep 0.5
  xdotool windowactivate --sync "$SURVEY" 2>/dev/null || xdotool windowfocus --sync "$SURVEY" 2>/dev/null || true
  xdotool key Return
  for _ in $(seq 1 50); do kill -0 "$APP" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$APP" 2>/dev/null; then
    echo "the program did not end after the survey; ending it" >&2
    exit 1
  else
    wait "$APP" 2>/dev/null && STATUS=0 || STATUS=$?
    APP=""
    if [ "$STATUS" != 0 ]; then
      echo "the program ended with status $STATUS" >&2
      exit 1
    fi
    if compgen -G "$RUN/demo/Dados/PESQUISA/PQS_*" >/dev/null; then
      echo "the survey wrote an answer, though it was left without answering" >&2
      exit 1
    fi
    echo "Satisfaction survey left without answering; the program ended by itself"
  fi
else
  echo "the satisfaction survey did not appear after Esc; ending the program" >&2
  exit 1
fi
# cleanup (on exit) ends the program if it still runs, then the display.
