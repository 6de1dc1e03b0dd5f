#!/usr/bin/env bash
# Writes the manual page of one of the programs (gzip-compressed, reproducible) from its own help text and
# the page's template beside this script. The template's line "@SINOPSE@" takes the usage lines, "@AJUDA@"
# whatever else the help says (and, when the program answers "VERB --help", each verb's own help);
# "@VERSAO@" and "@DATA@" take the package's version and the date of its changelog entry.
#   manpage.sh PROGRAM TEMPLATE VERSION DATE OUTPUT.gz
set -euo pipefail
program="$1" template="$2" version="$3" date="$4" output="$5"
here="$(cd "$(dirname "$0")/.." && pwd)"
name="$(basename "$program")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# roff: backslashes printed as such, hyphens as the ASCII minus of command lines, no line taken for a request.
escape() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

status=0
"$here/help-text.sh" "$program" >"$work/help" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 3 ] || exit 1

# The usage block: from "Uso:" to the first empty line, "Uso:" itself dropped, indentation kept relative.
awk '
  !started && /^Uso:/ { started = 1; sub(/^Uso:[ \t]*/, ""); if ($0 == "") next }
  started && /^[ \t]*$/ { exit }
  started { print }
' "$work/help" | sed 's/^  //' >"$work/usage"
[ -s "$work/usage" ] || { echo "manpage.sh: no usage in the help of $name" >&2; exit 1; }
# Everything else the help says.
awk '
  !started && /^Uso:/ { started = 1; next }
  started == 1 && /^[ \t]*$/ { started = 2; next }
  started == 2 || (!started && !/^Uso:/) { print }
' "$work/help" >"$work/rest"

{
  echo '.nf'
  escape <"$work/usage"
  echo '.fi'
} >"$work/sinopse"

{
  if grep -q '[^[:space:]]' "$work/rest"; then
    echo '.SH OPÇÕES'
    echo '.nf'
    escape <"$work/rest"
    echo '.fi'
  fi
  # A program with a real --help answers it per verb as well: each verb's own text.
  if [ "$status" -eq 0 ]; then
    verbs="$(sed -n "s/^$name \\([a-z][a-z-]*\\).*/\\1/p" "$work/usage" | awk '!seen[$0]++')"
    for verb in $verbs; do
      "$here/help-text.sh" "$program" "$verb" >"$work/verb" 2>/dev/null || continue
      cmp -s "$work/verb" "$work/help" && continue
      echo ".SS $verb"
      echo '.nf'
      escape <"$work/verb"
      echo '.fi'
    done >"$work/verbs"
    if [ -s "$work/verbs" ]; then
      echo '.SH COMANDOS'
      cat "$work/verbs"
    fi
  fi
} >"$work/ajuda"

day="$(date -u -d "$date" +%Y-%m-%d)"
awk -v versao="$version" -v data="$day" -v sinopse="$work/sinopse" -v ajuda="$work/ajuda" '
  $0 == "@SINOPSE@" { while ((getline line < sinopse) > 0) print line; next }
  $0 == "@AJUDA@" { while ((getline line < ajuda) > 0) print line; next }
  { gsub(/@VERSAO@/, versao); gsub(/@DATA@/, data); print }
' "$template" >"$work/page"
gzip -9 -n -c "$work/page" >"$output.tmp"
mv "$output.tmp" "$output"
