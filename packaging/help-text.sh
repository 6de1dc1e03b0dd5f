#!/usr/bin/env bash
# Prints the help text of one of the programs, or of one of its verbs: what `PROGRAM [VERB...] --help`
# prints when the program answers it (status 0), otherwise the usage the program prints on a wrong
# command line, from its "Uso:" line on (status 3). Status 1 when there is neither.
# The program runs in an empty scratch folder with a scratch HOME, on the offscreen platform and with a
# time limit, so a program that took "--help" for a name or a folder leaves nothing behind.
#   help-text.sh PROGRAM [VERB...]
set -euo pipefail
program="$(realpath "$1")"
shift
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/run"

run() {
  (cd "$scratch" && env -u QUAX_PASTA_INI HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" \
    QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 timeout 60 "$program" "$@")
}

if run "$@" --help >"$scratch/out" 2>"$scratch/err" && [ -s "$scratch/out" ]; then
  cat "$scratch/out"
  exit 0
fi
# No --help: the wrong-usage text, without the complaint about "--help" that comes before it.
if grep -q '^Uso:' "$scratch/err"; then
  sed -n '/^Uso:/,$p' "$scratch/err"
  exit 3
fi
echo "help-text.sh: $program $* printed neither help nor usage" >&2
exit 1
