#!/usr/bin/env bash
# Builds the program and starts it on a demo installation with an embedded database:
#   demo/Armazenagem  the program folder (the program, its INI)
#   demo/Dados        the shared server folder (connection INI, database file)
#   demo/Update       the published copy of the program and the updater
# The demo database is created once; delete demo/ to start afresh.
# Log in as ADMIN with the password admin (or GERENTE / gerente).
# Without a display the program runs under Xvfb: the script logs in as a user
# would, saves a screenshot of the main window, prints its path and ends it.
source "$(dirname "$0")/common.sh"

install_packages "${PACKAGES[@]}" zbar-tools
build

DEMO="$ROOT/demo"
DB="$DEMO/Dados/ARMAZENAGEM.FDB"
TOOL="$BUILD/tools/armazenagem-db/armazenagem-db"
mkdir -p "$DEMO/Dados" "$DEMO/Armazenagem" "$DEMO/Update"
if [ ! -f "$DB" ]; then
  "$TOOL" create "$DB" --demo "${ORVALEN_DEMO_PRODUTOS:-300}"
fi
"$TOOL" ini "$DEMO/Armazenagem" "$DB" >/dev/null

# The workstation copy and the published copy carry the same time: no update is due.
cp -p "$BUILD/src/app/orvalenArmazenagem" "$DEMO/Armazenagem/"
cp -p "$BUILD/src/app/orvalenArmazenagem" "$DEMO/Update/"
cp -p "$BUILD/tools/orvalenAtualizador/orvalenAtualizador" "$DEMO/Update/"
PROGRAM="$DEMO/Armazenagem/orvalenArmazenagem"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cd "$DEMO/Armazenagem" && exec "$PROGRAM"
fi

# No display: a virtual one, a login typed as a user would, a screenshot.
install_packages xvfb xdotool x11-apps imagemagick
export DISPLAY=:${ORVALEN_XVFB_DISPLAY:-77}
Xvfb "$DISPLAY" -screen 0 1280x800x24 >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true' EXIT
sleep 1
cd "$DEMO/Armazenagem"
"$PROGRAM" &
APP=$!
wait_window() {
  for _ in $(seq 1 100); do
    xdotool search --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  echo "the window '$1' did not appear" >&2
  return 1
}
wait_window "^Orvalen Armazenagem$"
sleep 0.5
LOGIN=$(xdotool search --name "^Orvalen Armazenagem$" | head -1)
xdotool windowactivate --sync "$LOGIN" 2>/dev/null || xdotool windowfocus --sync "$LOGIN"
xdotool type --delay 40 "ADMIN"
xdotool key Tab
xdotool type --delay 40 "admin"
xdotool key Return
wait_window "^Orvalen Armazenagem - "
sleep 1
# Tabelas > Motivos de Movimento, then Todos (F7) to list the rows.
MAIN=$(xdotool search --name "^Orvalen Armazenagem - " | head -1)
xdotool windowfocus --sync "$MAIN" 2>/dev/null || true
xdotool key alt+a Right Return
sleep 1
SCREEN=$(xdotool search --name "^Motivos de Movimento$" 2>/dev/null | head -1 || true)
[ -n "$SCREEN" ] && xdotool windowfocus --sync "$SCREEN" 2>/dev/null || true
xdotool key F7
sleep 1
SHOT="$DEMO/tela-principal.png"
import -window root "$SHOT"
echo "Screenshot of the main window: $SHOT"
# Esc closes the screen; Esc on the main window then ends the program (the logoff is written).
xdotool key Escape
sleep 0.5
xdotool windowfocus "$MAIN" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 1 50); do kill -0 "$APP" 2>/dev/null || break; sleep 0.2; done
kill "$APP" 2>/dev/null || true
wait "$APP" 2>/dev/null || true
