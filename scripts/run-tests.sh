#!/usr/bin/env bash
# The test command: installs what is missing, builds, runs every test against embedded Firebird, then
# runs the database tests again through a Firebird server of its own on loopback.
#   --sanitize   builds into build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer and runs
#                the whole suite embedded there (a full build of its own; not part of CI)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

if [ "${1:-}" = "--sanitize" ]; then
  FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$FLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  cmake --build build-sanitize -j"$(nproc)"
  # Qt and the Firebird engine keep memory until the process ends on purpose: leaks are not reported.
  # Any other report ends the test that caused it with an error.
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:${ASAN_OPTIONS:-}"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
  echo "== Tests, embedded Firebird, with AddressSanitizer and UndefinedBehaviorSanitizer =="
  (cd build-sanitize && ctest --output-on-failure -j2)
  exit 0
fi

scripts/build.sh

echo "== Tests, embedded Firebird =="
(cd build && ctest --output-on-failure -j2)

echo "== Database tests through a Firebird server of their own on 127.0.0.1 =="
# Its own port, configuration and lock folder (build/firebird-server): another Firebird server or program
# on the machine is neither used nor stopped.
trap 'scripts/firebird-server.sh stop' EXIT
scripts/firebird-server.sh start
SERVIDOR="$(scripts/firebird-server.sh host)"
(cd build && QUAX_TEST_SERVIDOR="$SERVIDOR" ctest --output-on-failure -j2 -L db)
