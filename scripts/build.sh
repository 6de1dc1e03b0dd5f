#!/usr/bin/env bash
# Configures build/ and builds the given targets, or everything (programs, tests, benchmarks) without any.
#   scripts/build.sh [TARGET...]
# A new build/ uses Ninja when it is installed (it keeps both cores busy across the libraries' borders);
# an existing one keeps the generator it was made with.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
if [ ! -f build/CMakeCache.txt ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
