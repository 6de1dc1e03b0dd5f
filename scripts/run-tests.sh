#!/usr/bin/env bash
# The test command: installs what is missing, builds, runs every test against embedded Firebird, then
# runs the database tests again through a Firebird server on loopback.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

export QT_QPA_PLATFORM=offscreen
echo "== Tests, embedded Firebird =="
(cd build && ctest --output-on-failure -j2)

echo "== Database tests through a Firebird server on 127.0.0.1 =="
scripts/firebird-server.sh start
trap 'scripts/firebird-server.sh stop' EXIT
(cd build && QUAX_TEST_SERVIDOR=localhost ctest --output-on-failure -j2 -L db)
