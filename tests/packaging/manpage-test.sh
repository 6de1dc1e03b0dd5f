#!/usr/bin/env bash
# The manual pages built from the programs' help: man formats them without a warning, whatis finds their
# name line, they carry the project's version and every verb and option of the help.
#   manpage-test.sh PAGES_FOLDER SIOPE_GERADOR SIOPE VERSION
set -uo pipefail
folder="$1" gerador="$2" siope="$3" version="$4"
. "$(dirname "$0")/usage-entries.sh"
command -v man >/dev/null || { echo "man is not installed (Debian package man-db): skipped"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for name in siope siope-gerador; do
  page="$folder/$name.1.gz"
  [ -f "$page" ] || { fail "$page was not built"; continue; }
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$name: man warns: $warnings"
  text="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l -Tutf8 "$page" 2>/dev/null | sed 's/.\x08//g')"
  grep -q "^NOME" <<<"$text" || fail "$name: no NOME section"
  grep -q "^SINOPSE" <<<"$text" || fail "$name: no SINOPSE section"
  grep -qF "quax-siope $version" <<<"$text" || fail "$name: the page does not carry version $version"
  lexgrog "$page" | grep -q "\"$name - " || fail "$name: whatis does not find the name line: $(lexgrog "$page")"
done

# Every verb and option of siope-gerador's help is in its page.
text="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l -Tutf8 "$folder/siope-gerador.1.gz" 2>/dev/null | sed 's/.\x08//g')"
entries="$(usage_entries "$gerador")" || { echo "no usage from $gerador"; exit 1; }
while read -r _ verb rest; do
  grep -qE -- "siope-gerador $verb( |$)" <<<"$text" || fail "siope-gerador.1: verb $verb missing"
  for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$rest" | sort -u); do
    grep -qF -- "$option" <<<"$text" || fail "siope-gerador.1: option $option of $verb missing"
  done
done <<<"$entries"
# And siope's options in its own.
text="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l -Tutf8 "$folder/siope.1.gz" 2>/dev/null | sed 's/.\x08//g')"
grep -qF -- "--pasta-ini" <<<"$text" || fail "siope.1: --pasta-ini missing"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "manual pages OK"
