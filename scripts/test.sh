#!/usr/bin/env bash
# Builds everything and runs every test through CTest.
#
# The remote-attachment tests get a private Firebird server: its own root folder
# (FIREBIRD) with its own firebird.conf listening on a free loopback port, its own
# security database with the test password and its own lock folder (FIREBIRD_LOCK).
# The machine's Firebird installation (its firebird.conf, its security database,
# a system service that may be running) is never touched. The server is stopped
# and its folder removed when the script ends, whether the tests pass or not.
#
# The tests find it through ORVALEN_TEST_SERVER ("127.0.0.1/<port>", the client's
# host/port form), ORVALEN_TEST_SERVER_DIR (a folder the server writes its
# databases to) and ORVALEN_TEST_SERVER_PASSWORD (SYSDBA's password).
source "$(dirname "$0")/common.sh"

# Independent readers the tests check our output with (spreadsheets, their
# recalculation by ssconvert, PDF text).
install_packages "${PACKAGES[@]}" firebird3.0-server zbar-tools python3-openpyxl python3-xlrd gnumeric poppler-utils unzip
build

TEST_PASSWORD=bluehorse
FB_ROOT=""
SERVER_PID=""

stop_server() {
  if [ -n "$SERVER_PID" ]; then
    kill "$SERVER_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$SERVER_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
    SERVER_PID=""
  fi
  if [ -n "$FB_ROOT" ]; then
    rm -rf "$FB_ROOT"
    FB_ROOT=""
  fi
}
trap stop_server EXIT
trap 'exit 130' INT TERM

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A loopback port nobody listens on, from the dynamic range.
free_port() {
  local p
  for _ in $(seq 1 200); do
    p=$((20000 + RANDOM % 30000))
    port_open "$p" || { echo "$p"; return 0; }
  done
  return 1
}

# The installed engine's folder (plugins, intl, messages, UDF).
firebird_lib() {
  local d
  for d in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird; do
    [ -f "$d/plugins/libEngine12.so" ] && { echo "$d"; return 0; }
  done
  return 1
}

# Runs a Firebird program against the private instance.
in_private_root() { FIREBIRD="$FB_ROOT" FIREBIRD_LOCK="$FB_ROOT/lock" "$@"; }

start_server() {
  local lib port system_secdb=/var/lib/firebird/3.0/system/security3.fdb
  lib="$(firebird_lib)" || { echo "warning: Firebird engine folder not found; the remote tests will be skipped" >&2; return 0; }
  port="$(free_port)" || { echo "warning: no free loopback port; the remote tests will be skipped" >&2; return 0; }
  FB_ROOT="$(mktemp -d /tmp/orvalen-fbserver.XXXXXX)"
  chmod 755 "$FB_ROOT"
  mkdir -m 777 "$FB_ROOT/lock" "$FB_ROOT/data"

  # Program files are shared with the installation; the character-set module is
  # copied (the engine refuses ISO8859_1 attachments when intl is a link), and
  # every configuration file is the instance's own.
  ln -s "$lib/plugins" "$FB_ROOT/plugins"
  ln -s "$lib/lib" "$FB_ROOT/lib"
  [ -d "$lib/UDF" ] && ln -s "$lib/UDF" "$FB_ROOT/UDF"
  cp -L "$lib/firebird.msg" "$FB_ROOT/firebird.msg"
  cp -rL "$lib/intl" "$FB_ROOT/intl"
  cp -L "$lib/plugins.conf" "$FB_ROOT/plugins.conf"
  : >"$FB_ROOT/fbtrace.conf"
  echo "security.db = $FB_ROOT/security3.fdb" >"$FB_ROOT/databases.conf"
  cat >"$FB_ROOT/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $FB_ROOT/security3.fdb
ServerMode = Super
IpcName = orvalen_test_$port
UdfAccess = None
EOF

  # A security database of its own: a copy of the installed one (readable by
  # root and the firebird group only), whose SYSDBA gets the test password.
  if ! as_root cat "$system_secdb" >"$FB_ROOT/security3.fdb"; then
    echo "warning: $system_secdb cannot be read; the remote tests will be skipped" >&2
    stop_server
    return 0
  fi
  chmod 600 "$FB_ROOT/security3.fdb"
  printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$TEST_PASSWORD" \
    | in_private_root isql-fb -q -user SYSDBA "$FB_ROOT/security3.fdb" >/dev/null

  # Started directly (not through a function, whose subshell would hold the
  # process id), so that $! is the server itself.
  FIREBIRD="$FB_ROOT" FIREBIRD_LOCK="$FB_ROOT/lock" /usr/sbin/firebird >"$FB_ROOT/server.log" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 1 100); do
    port_open "$port" && break
    kill -0 "$SERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  if ! port_open "$port"; then
    echo "warning: the private Firebird server did not start; the remote tests will be skipped" >&2
    cat "$FB_ROOT/server.log" >&2 || true
    stop_server
    return 0
  fi
  export ORVALEN_TEST_SERVER="127.0.0.1/$port"
  export ORVALEN_TEST_SERVER_DIR="$FB_ROOT/data"
  export ORVALEN_TEST_SERVER_PASSWORD="$TEST_PASSWORD"
  echo "Private Firebird server for the tests: $ORVALEN_TEST_SERVER (root $FB_ROOT)"
}
start_server

cd "$BUILD"
status=0
ctest --output-on-failure -j"$(nproc)" "$@" || status=$?
exit "$status"
