# Sourced by the packaging tests. usage_entries PROGRAM prints one line per usage entry of the program's
# help ("siope-gerador VERB ..." with its continuation lines joined), and, when the program answers
# "VERB --help", those of each verb's own help too.
usage_entries() {
  local program="$1" here status=0 verb
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  local help
  help="$("$here/packaging/help-text.sh" "$program")" || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 3 ] || return 1
  {
    echo "$help"
    if [ "$status" -eq 0 ]; then
      for verb in $(echo "$help" | sed -n 's/^ *siope-gerador \([a-z][a-z-]*\).*/\1/p' | sort -u); do
        "$here/packaging/help-text.sh" "$program" "$verb" || true
      done
    fi
  } | awk '
    { sub(/^Uso:[ \t]*/, "  ") }
    /^ *siope-gerador [a-z][a-z-]*( |$)/ { if (entry != "") print entry; sub(/^ */, ""); entry = $0; next }
    /^ *siope-gerador / { if (entry != "") print entry; entry = ""; next }  # "COMANDO --help", "--version"
    /^[ \t]+[^ \t]/ && entry != "" { sub(/^[ \t]+/, " "); entry = entry $0; next }
    { if (entry != "") print entry; entry = "" }
    END { if (entry != "") print entry }
  ' | sort -u
}
