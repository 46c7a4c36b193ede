#!/usr/bin/env bash
# Builds the program and starts it on a demo installation with an embedded database.
#   demo/Armazenagem  the program folder (program INI)
#   demo/Dados        the shared server folder (connection INI, database file)
# The demo database is created once; delete demo/ to start afresh.
source "$(dirname "$0")/common.sh"

install_packages "${PACKAGES[@]}"
build

DEMO="$ROOT/demo"
DB="$DEMO/Dados/ARMAZENAGEM.FDB"
if [ ! -f "$DB" ]; then
  mkdir -p "$DEMO/Dados" "$DEMO/Armazenagem"
  "$BUILD/tools/armazenagem-db/armazenagem-db" create "$DB" --demo "${ORVALEN_DEMO_PRODUCTS:-300}"
fi
"$BUILD/tools/armazenagem-db/armazenagem-db" ini "$DEMO/Armazenagem" "$DB"

PROGRAM="$BUILD/src/app/orvalenArmazenagem"
if [ -x "$PROGRAM" ]; then
  cp "$PROGRAM" "$DEMO/Armazenagem/"
  exec "$DEMO/Armazenagem/orvalenArmazenagem"
fi
echo
echo "The demo database is ready: $DB"
echo "The program itself is not built yet; the database can be opened with"
echo "  isql-fb -user SYSDBA $DB"
