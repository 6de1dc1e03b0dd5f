#!/usr/bin/env bash
# Starts or stops a Firebird 3 server on loopback for the server-mode tests, and makes sure the suite's
# database account exists on it. There is no service manager here: fbguard keeps the server running.
#   scripts/firebird-server.sh start | stop
set -euo pipefail

CONF=/etc/firebird/3.0/firebird.conf
PASSWORD_FILE=/etc/firebird/3.0/SYSDBA.password
PIDFILE=/tmp/quax-fbguard.pid
DB_USER="${QUAX_DB_USUARIO:-BDFOGIT3}"
DB_PASSWORD="${QUAX_DB_SENHA:-mubo}"

sysdba_password() {
  # shellcheck disable=SC1090
  ( . "$PASSWORD_FILE"; echo "$ISC_PASSWORD" )
}

server_listening() {
  (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null
}

start() {
  # Only loopback: nothing outside this machine talks to the test server.
  if ! grep -Eq '^\s*RemoteBindAddress\s*=\s*127\.0\.0\.1' "$CONF"; then
    echo "RemoteBindAddress = 127.0.0.1" >> "$CONF"
  fi
  if ! server_listening; then
    /usr/sbin/fbguard -daemon -forever -pidfile "$PIDFILE"
    for _ in $(seq 1 50); do server_listening && break; sleep 0.2; done
  fi
  server_listening || { echo "Firebird server did not start" >&2; exit 1; }

  local pw probe
  pw="$(sysdba_password)"
  probe="$(mktemp -d)/probe.fdb"
  chmod 777 "$(dirname "$probe")"
  # The tests create their databases through the server, so the account may create databases.
  # CREATE USER needs an attachment; a throw-away database serves. An existing user gets its password reset.
  isql-fb -q -user SYSDBA -password "$pw" <<SQL >/dev/null
CREATE DATABASE 'localhost:$probe';
CREATE OR ALTER USER $DB_USER PASSWORD '$DB_PASSWORD' USING PLUGIN Srp;
COMMIT;
GRANT CREATE DATABASE TO USER $DB_USER;
COMMIT;
DROP DATABASE;
SQL
  rm -rf "$(dirname "$probe")"
  echo "Firebird server on 127.0.0.1:3050, user $DB_USER ready"
}

stop() {
  if [ -f "$PIDFILE" ]; then
    kill "$(cat "$PIDFILE")" 2>/dev/null || true
    rm -f "$PIDFILE"
  fi
  pkill -x fbguard 2>/dev/null || true
  pkill -x firebird 2>/dev/null || true
  for _ in $(seq 1 50); do server_listening || break; sleep 0.2; done
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
