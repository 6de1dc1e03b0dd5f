#!/usr/bin/env bash
# A Firebird 3 server of the test command's own, for the server-mode tests: on a free loopback port, with
# its own configuration, security database (holding the suite's database account), lock folder, log and
# process id, all in one folder. Nothing is shared with another Firebird server or embedded program on the
# machine (the system's configuration and /tmp/firebird are never touched), and stop ends only the server
# that this folder started: its recorded process, or a process whose FIREBIRD names this folder.
#   scripts/firebird-server.sh start   starts it (again, if it is not running) and prints its address
#   scripts/firebird-server.sh host    prints "127.0.0.1/PORT", what QUAX_TEST_SERVIDOR and Servidor take
#   scripts/firebird-server.sh stop    stops it
# QUAX_FIREBIRD_SERVER_DIR chooses the folder (default: build/firebird-server of this checkout).
set -euo pipefail

REPO="$(cd "$(dirname "$0")/.." && pwd)"
DIR="${QUAX_FIREBIRD_SERVER_DIR:-$REPO/build/firebird-server}"
SERVER=/usr/sbin/firebird
ISQL=/usr/bin/isql-fb
DB_USER="${QUAX_DB_USUARIO:-BDFOGIT3}"
DB_PASSWORD="${QUAX_DB_SENHA:-mubo}"

# The installed root of the engine (messages, plugins, character sets).
system_root() {
  local root
  for root in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird; do
    if [ -f "$root/firebird.msg" ] && [ -d "$root/plugins" ]; then echo "$root"; return 0; fi
  done
  echo "Firebird 3 is not installed (no firebird.msg and plugins/ found)" >&2
  return 1
}

listening() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Whether process $1 is a Firebird server started from this folder: its environment names the folder.
ours() {
  local pid="$1"
  [ "/proc/$pid/exe" -ef "$SERVER" ] 2>/dev/null || return 1
  tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -Fxq "FIREBIRD=$DIR"
}

# The processes this folder started: the recorded one, and any other whose environment names the folder
# (a server whose pid file is gone).
our_pids() {
  local pid
  if [ -f "$DIR/firebird.pid" ]; then
    pid="$(cat "$DIR/firebird.pid")"
    if [[ "$pid" =~ ^[0-9]+$ ]] && ours "$pid"; then echo "$pid"; fi
  fi
  for entry in /proc/[0-9]*; do
    pid="${entry#/proc/}"
    if ours "$pid"; then echo "$pid"; fi
  done | sort -u
}

running() {
  [ -f "$DIR/port" ] && [ -n "$(our_pids)" ] && listening "$(cat "$DIR/port")"
}

# A port nothing listens on. Another program may take it before the server binds it: start tries again.
free_port() {
  local port
  for _ in $(seq 1 200); do
    port=$((20000 + RANDOM % 40000))
    if ! listening "$port"; then echo "$port"; return 0; fi
  done
  echo "no free loopback port found" >&2
  return 1
}

# The folder: links to the installed messages and plugins, a copy of the character sets (the engine does
# not load them through a link), our configuration, a lock folder and a new security database.
prepare() {
  local root="$1" port="$2" part
  # Only a folder of ours is emptied: one this script made before (its mark), or none at all.
  if [ -e "$DIR" ] && [ ! -f "$DIR/.quax-firebird-server" ] && [ -n "$(ls -A "$DIR")" ]; then
    echo "$DIR exists and was not made by $0: choose another QUAX_FIREBIRD_SERVER_DIR" >&2
    return 1
  fi
  rm -rf "$DIR"
  mkdir -p "$DIR/lock"
  touch "$DIR/.quax-firebird-server"
  for part in firebird.msg plugins lib UDF; do
    if [ -e "$root/$part" ]; then ln -s "$root/$part" "$DIR/$part"; fi
  done
  mkdir -p "$DIR/intl"
  cp "$root"/intl/* "$DIR/intl/"
  if [ -f "$root/plugins.conf" ]; then cp "$root/plugins.conf" "$DIR/plugins.conf"; fi
  # The server may run as another user than the one who starts it: it must reach its own folder.
  chmod 0777 "$DIR" "$DIR/lock"
  write_conf "$port"
  echo "security.db = $DIR/security3.fdb" >"$DIR/databases.conf"
  # Embedded, as SYSDBA: the engine trusts the name, and the security database is the one it creates.
  # The tests create their databases through the server, so the account may create databases.
  local escaped="${DB_PASSWORD//\'/\'\'}"
  cat >"$DIR/security.sql" <<SQL
CREATE DATABASE '$DIR/security3.fdb';
CREATE OR ALTER USER $DB_USER PASSWORD '$escaped' USING PLUGIN Srp;
COMMIT;
GRANT CREATE DATABASE TO USER $DB_USER;
COMMIT;
SQL
  if ! with_our_engine "$ISQL" -q -user SYSDBA -i "$DIR/security.sql" >"$DIR/security.log" 2>&1; then
    echo "The server's security database was not made:" >&2
    cat "$DIR/security.log" >&2
    return 1
  fi
  rm -f "$DIR/security.sql"
  chmod 0666 "$DIR/security3.fdb"
}

write_conf() {
  cat >"$DIR/firebird.conf" <<CONF
RemoteServicePort = $1
RemoteBindAddress = 127.0.0.1
ServerMode = Super
UdfAccess = None
SecurityDatabase = $DIR/security3.fdb
CONF
  echo "$1" >"$DIR/port"
}

# Runs a program with the engine pointed at our folder: its configuration, security database and locks.
with_our_engine() {
  env -u ISC_USER -u ISC_PASSWORD -u FIREBIRD_TMP FIREBIRD="$DIR" FIREBIRD_LOCK="$DIR/lock" "$@"
}

start() {
  [ -x "$SERVER" ] && [ -x "$ISQL" ] || { echo "$SERVER or $ISQL is missing" >&2; exit 1; }
  if running; then
    echo "Firebird server on $(host) already running (folder $DIR)"
    return 0
  fi
  stop
  local root port pid
  root="$(system_root)"
  port="$(free_port)"
  prepare "$root" "$port"
  for attempt in 1 2 3 4 5; do
    # Its own session, so that a Ctrl-C at the terminal reaches the tests, not the server (stop ends it).
    # setsid execs the server in the same process: $! is the server's pid.
    (
      cd "$DIR"
      env -u ISC_USER -u ISC_PASSWORD -u FIREBIRD_TMP FIREBIRD="$DIR" FIREBIRD_LOCK="$DIR/lock" \
        setsid "$SERVER" </dev/null >>"$DIR/server.log" 2>&1 &
      echo $! >"$DIR/firebird.pid"
    )
    pid="$(cat "$DIR/firebird.pid")"
    # A bound on the wait for the server to listen (a loaded machine takes longer), never a measurement.
    for _ in $(seq 1 300); do
      listening "$port" && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if listening "$port" && kill -0 "$pid" 2>/dev/null; then
      echo "Firebird server on 127.0.0.1/$port (folder $DIR), user $DB_USER ready"
      return 0
    fi
    # The port was taken meanwhile, or the server did not come up: once more on another port.
    kill -KILL "$pid" 2>/dev/null || true
    rm -f "$DIR/firebird.pid"
    port="$(free_port)"
    write_conf "$port"
    echo "attempt $attempt: the server did not listen; trying port $port" >>"$DIR/server.log"
  done
  echo "The Firebird server did not start:" >&2
  cat "$DIR/server.log" >&2
  exit 1
}

host() {
  [ -f "$DIR/port" ] || { echo "no Firebird server was started from $DIR" >&2; exit 1; }
  echo "127.0.0.1/$(cat "$DIR/port")"
}

# Waits until the processes of the caller's $pids are gone, for at most 10 s (a bound, never a
# measurement); $pids keeps those still there.
wait_gone() {
  local pid
  for _ in $(seq 1 100); do
    pids="$(for pid in $pids; do if kill -0 "$pid" 2>/dev/null; then echo "$pid"; fi; done)"
    [ -z "$pids" ] && break
    sleep 0.1
  done
}

stop() {
  local pids pid
  pids="$(our_pids)"
  for pid in $pids; do kill -TERM "$pid" 2>/dev/null || true; done
  wait_gone  # a clean shutdown; what is left after it is killed
  for pid in $pids; do kill -KILL "$pid" 2>/dev/null || true; done
  wait_gone  # a killed process ends a moment after the signal: stopped means gone
  rm -f "$DIR/firebird.pid"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  host) host ;;
  *) echo "usage: $0 start|stop|host" >&2; exit 2 ;;
esac
