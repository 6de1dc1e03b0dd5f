#!/usr/bin/env bash
# What scripts/demo.sh builds, from ninja's own list of the commands that make its targets from nothing:
# siope-gerador and siope and what they link, no test, benchmark or fuzzing program; every compilation
# takes one of the shared precompiled headers, and no target makes one of its own.
#   demo-build-test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src="$1" build="$2"
[ -f "$build/build.ninja" ] || { echo "$build was not made with Ninja: skipped"; exit 77; }
command -v ninja >/dev/null || { echo "ninja is not installed: skipped"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The targets demo.sh hands to scripts/build.sh (none: everything).
line="$(grep -E '^[^#]*scripts/build\.sh' "$src/scripts/demo.sh")"
[ "$(wc -l <<<"$line")" -eq 1 ] || { echo "FAIL: demo.sh should build once: $line"; exit 1; }
read -r -a targets <<<"$(sed -E 's/.*scripts\/build\.sh//' <<<"$line")"
echo "demo.sh builds: ${targets[*]:-(everything)}"
[ ${#targets[@]} -gt 0 ] || fail "demo.sh builds every target, the tests included"
for wanted in siope-gerador siope; do
  printf '%s\n' "${targets[@]}" | grep -qxF "$wanted" || fail "demo.sh does not build $wanted"
done
[ ${#targets[@]} -gt 0 ] || { echo "$failures failures"; exit 1; }

commands="$(ninja -C "$build" -t commands "${targets[@]}")" || { echo "FAIL: ninja knows no ${targets[*]}"; exit 1; }
compiles="$(grep -E ' -c [^ ]+\.(cpp|cxx)( |$)' <<<"$commands")"
echo "$(wc -l <<<"$compiles") compilations"
others="$(grep -oE ' -o (tests|bench|fuzz)/[^ ]+' <<<"$commands" | sort -u)"
[ -z "$others" ] || fail "the demo's build makes what the tests build: $(head -5 <<<"$others")"
# Every compilation uses a shared precompiled header, except the ones that make them and Qt's resource
# objects (a data array each, made by qt_add_resources).
without="$(grep -v -- '-include [^ ]*/CMakeFiles/quax_pch_[a-z_]*\.dir/cmake_pch\.hxx' <<<"$compiles" |
  grep -v ' -o CMakeFiles/quax_pch_' | grep -vE ' -o [^ ]+_resources_[0-9]+\.dir/' | grep -oE ' -o [^ ]+')"
[ -z "$without" ] || fail "compiled without the shared precompiled header: $(head -5 <<<"$without")"
own="$(grep -oE ' -o [^ ]+\.gch' <<<"$commands" | grep -v ' -o CMakeFiles/quax_pch_')"
[ -z "$own" ] || fail "a target makes a precompiled header of its own: $own"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "demo build OK"
