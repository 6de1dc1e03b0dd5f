#!/usr/bin/env bash
# Fuzzes the readers of outside input with clang's libFuzzer, each target for SECONDS (default 60):
# data packets, filter expressions, INI files, report templates, relationship files. Not part of CI.
# Builds into build-fuzz/ (clang, AddressSanitizer and UndefinedBehaviorSanitizer); prints executions and
# findings per target; crashing inputs land in build-fuzz/findings/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${1:-60}"
TARGETS=(fuzz_datapacket fuzz_filter fuzz_ini fuzz_template fuzz_relationship_file)

scripts/install-deps.sh
command -v clang++ >/dev/null || {
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
}

FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -DQUAX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${TARGETS[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
status=0
printf '%-24s %12s %s\n' target executions findings > build-fuzz/summary.txt
for t in "${TARGETS[@]}"; do
  corpus="build-fuzz/corpus/$t"
  findings="build-fuzz/findings/$t"
  mkdir -p "$corpus" "$findings"
  seeds=()
  [ -d "fuzz/seeds/$t" ] && seeds+=("fuzz/seeds/$t")
  [ "$t" = fuzz_datapacket ] && seeds+=(tests/platform/dataset/data)
  log="build-fuzz/$t.log"
  set +e
  "build-fuzz/fuzz/$t" -max_total_time="$SECONDS_PER_TARGET" -print_final_stats=1 -max_len=65536 \
    -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$log" 2>&1
  rc=$?
  set -e
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  found=$(find "$findings" -type f | wc -l)
  printf '%-24s %12s %s\n' "$t" "${runs:-?}" "$found" | tee -a build-fuzz/summary.txt
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then status=1; echo "  see $log and $findings/"; fi
done
exit $status
