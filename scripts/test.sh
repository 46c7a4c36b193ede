#!/usr/bin/env bash
# Builds everything and runs every test through CTest.
# The remote-attachment tests get a Firebird server of their own on 127.0.0.1,
# started here and stopped when the tests end.
source "$(dirname "$0")/common.sh"

install_packages "${PACKAGES[@]}" firebird3.0-server zbar-tools
build

SERVER_PID=""
SERVER_DIR=""
cleanup() {
  if [ -n "$SERVER_PID" ]; then
    as_root kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
  fi
  [ -n "$SERVER_DIR" ] && rm -rf "$SERVER_DIR"
}
trap cleanup EXIT

port_open() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

start_server() {
  local conf=/etc/firebird/3.0/firebird.conf
  # Listen on the loopback interface only.
  if ! grep -Eq '^\s*RemoteBindAddress\s*=\s*(localhost|127\.0\.0\.1)\s*$' "$conf"; then
    echo "RemoteBindAddress = 127.0.0.1" | as_root tee -a "$conf" >/dev/null
  fi
  if ! port_open; then
    # SYSDBA's password is the one the program uses.
    local secdb=/var/lib/firebird/3.0/system/security3.fdb
    printf "create or alter user SYSDBA password 'bluehorse' using plugin Srp;\ncommit;\n" \
      | as_root isql-fb -q -user SYSDBA "$secdb" >/dev/null
    if [ "$(id -u)" = 0 ]; then
      /usr/sbin/firebird >"$BUILD/firebird-server.log" 2>&1 &
    else
      sudo /usr/sbin/firebird >"$BUILD/firebird-server.log" 2>&1 &
    fi
    SERVER_PID=$!
    for _ in $(seq 1 50); do port_open && break; sleep 0.2; done
  fi
  if port_open; then
    SERVER_DIR="$(mktemp -d /tmp/orvalen-fbserver.XXXXXX)"
    chmod 777 "$SERVER_DIR"
    export ORVALEN_TEST_SERVER=127.0.0.1
    export ORVALEN_TEST_SERVER_DIR="$SERVER_DIR"
    export ORVALEN_TEST_SERVER_PASSWORD=bluehorse
  else
    echo "warning: no Firebird server could be started; the remote tests will be skipped" >&2
  fi
}
start_server

cd "$BUILD"
ctest --output-on-failure -j"$(nproc)" "$@"
