#!/usr/bin/env bash
# The test command: installs what is missing, builds, runs every test against embedded Firebird, then
# runs the database tests again through a Firebird server of its own on loopback. Prints the time of each
# phase and the slowest tests of each pass.
#   --sanitize   builds into build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer and runs
#                the whole suite embedded there (a full build of its own; not part of CI)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/phases.sh
trap phases_summary EXIT

# Runs ctest in FOLDER with the given arguments, keeping its output in FOLDER/LOG, then lists the five
# slowest tests.
ctest_pass() {
  local folder="$1" log="$2"
  shift 2
  local status=0
  (cd "$folder" && ctest --output-on-failure -j2 "$@") 2>&1 | tee "$folder/$log" || status=$?
  echo "Slowest tests:"
  awk '/Test +#[0-9]+:/ { for (i = 1; i <= NF; i++) if ($i == "sec") printf "%10s s  %s\n", $(i - 1), $4 }' \
    "$folder/$log" | sort -rn | head -5
  return "$status"
}

phase "install (apt)" scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

if [ "${1:-}" = "--sanitize" ]; then
  FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  sanitize_build() {
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$FLAGS" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null &&
      cmake --build build-sanitize -j"$(nproc)"
  }
  phase "build (sanitizers)" sanitize_build
  # Qt and the Firebird engine keep memory until the process ends on purpose: leaks are not reported.
  # Any other report ends the test that caused it with an error.
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:${ASAN_OPTIONS:-}"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
  phase "tests, embedded, sanitizers" ctest_pass build-sanitize ctest-embedded.log
  exit 0
fi

phase "build" scripts/build.sh
phase "tests, embedded Firebird" ctest_pass build ctest-embedded.log

# A Firebird server of its own: its own port, configuration and lock folder (build/firebird-server);
# another Firebird server or program on the machine is neither used nor stopped.
server_pass() {
  scripts/firebird-server.sh start || return
  local servidor
  servidor="$(scripts/firebird-server.sh host)" || return
  QUAX_TEST_SERVIDOR="$servidor" ctest_pass build ctest-server.log -L db
}
trap 'scripts/firebird-server.sh stop; phases_summary' EXIT
phase "tests, Firebird server" server_pass
