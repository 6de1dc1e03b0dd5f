#!/usr/bin/env bash
# The bash completion of siope-gerador against the program itself: every verb, sub-verb and option its
# help lists is offered, and the values of the options that take folders, files, bimesters, report types
# and grouping names are completed as such.
#   completion-test.sh PROGRAM COMPLETION_FILE
set -uo pipefail
program="$1"
. "$2"
. "$(dirname "$0")/usage-entries.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Completes the words given (the last one is the word under the cursor) and prints the offers, one a line.
offers() {
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _siope_gerador 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}"
}
offered() {  # offered EXPECTED WORDS...: EXPECTED is among the offers
  local expected="$1" all
  shift
  all="$(offers "$@")"
  grep -qxF -- "$expected" <<<"$all"
}

entries="$(usage_entries "$program")" || { echo "no usage from $program"; exit 1; }
[ -n "$entries" ] || { echo "no usage entries in the help of $program"; exit 1; }
checked=0
while read -r _ verb rest; do
  offered "$verb" "" || fail "verb $verb not offered"
  sub=""
  first="${rest%% *}"
  if [[ $first =~ ^[a-z]+(\|[a-z]+)*$ ]]; then
    for alternative in ${first//|/ }; do
      offered "$alternative" "$verb" "" || fail "$verb: $alternative not offered"
    done
    sub="${first%%|*}"
  fi
  for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$rest" | sort -u); do
    words=("$verb")
    [ -n "$sub" ] && words+=("$sub")
    offered "$option" "${words[@]}" "--" || fail "$verb $sub: option $option not offered"
    checked=$((checked + 1))
  done
done <<<"$entries"
echo "$checked options of $(wc -l <<<"$entries") usage entries checked"

# Values.
cd "$(mktemp -d)" || exit 1
mkdir prog pastas && touch relatorio.pdf planilha.xlsx dados.xml notas.txt
[ "$(offers gerar --bimestre "")" = "$(printf '%s\n' 1 2 3 4 5 6)" ] || fail "--bimestre does not offer 1 to 6"
offered prog/ gerar --pasta-ini pr || offered prog gerar --pasta-ini pr || fail "--pasta-ini does not offer folders"
offered notas.txt gerar --pasta-ini "" && fail "--pasta-ini offers a file"
offered relatorio.pdf relatorio receita --pdf "" || fail "--pdf does not offer the PDF"
offered planilha.xlsx relatorio receita --pdf "" && fail "--pdf offers a spreadsheet"
offered planilha.xlsx relatorio despesa --xlsx "" || fail "--xlsx does not offer the spreadsheet"
offered dados.xml relacionar receita --importar "" || fail "relacionar --importar does not offer XML files"
offered notas.txt gerar --saida "" || fail "--saida does not offer files"
offered despesa layouts --relatorio "" || fail "--relatorio does not offer despesa"
offered N1,N10 relatorio receita --agrupar N1,N1 || fail "--agrupar of receita does not complete after a comma"
offered 'Fonte\ Codigo' relatorio despesa --agrupar Fonte ||
  fail "--agrupar of despesa does not offer the program's grouping names, quoted"
offered gerar --pasta-ini && fail "a verb offered after a verb"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "completion OK"
