#!/usr/bin/env bash
# scripts/phases.sh, which the demo and the test command (CI's .ci/run) time their phases with: each phase
# says its time when it ends, a failing phase passes its status on and is marked in the table, and the
# table at the end lists every phase and the total.
#   phases-test.sh SOURCE_DIR
set -uo pipefail
. "$1/scripts/phases.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

out="$(
  phase "install (apt)" true
  phase "build" sh -c 'sleep 1; exit 0'
  phase "tests, embedded Firebird" sh -c 'exit 7'
  echo "status $?"
  phases_summary
)"
echo "$out"
grep -qx '== install (apt): 0m00s' <<<"$out" || fail "no time line for the first phase"
grep -qE '^== build: 0m0[1-9]s$' <<<"$out" || fail "the build phase's time is not about a second"
grep -qx 'status 7' <<<"$out" || fail "the failing phase's status is not passed on"
table="$(sed -n '/^== Time per phase$/,$p' <<<"$out")"
[ -n "$table" ] || fail "no table at the end"
grep -qE '^ +install \(apt\) +0m00s$' <<<"$table" || fail "the table lacks the install phase"
grep -qE '^ +tests, embedded Firebird +0m00s +\(failed, status 7\)$' <<<"$table" ||
  fail "the table does not mark the failing phase"
grep -qE '^ +total +[0-9]+m[0-9]{2}s$' <<<"$table" || fail "the table has no total"

# A phase of a few milliseconds is 0m00s even when it crosses a second's edge (a whole-second clock gave
# about one such phase in sixty a second, and a failing phase's line no longer matched).
quick="$(
  for _ in $(seq 150); do phase "quick" sleep 0.02 >/dev/null; done
  printf '%s\n' "${QUAX_PHASES[@]}"
)"
[ "$(grep -vc ' 0m00s$' <<<"$quick")" -eq 0 ] || fail "a phase of milliseconds counted as a second"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "phases OK"
