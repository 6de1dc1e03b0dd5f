# Sourced by the scripts: runs their steps as named phases and prints how long each took, at the end of
# each phase and as a table when the script ends (also when a phase fails), so a slow step shows itself.
#   phase NAME COMMAND [ARG...]
QUAX_PHASES=()

# Microseconds since the epoch. Whole seconds (SECONDS) would count a phase of a few milliseconds that
# crosses a second's edge as a second; the separator of EPOCHREALTIME follows the locale (a comma under
# pt_BR).
now_us() {
  local t=$EPOCHREALTIME
  echo $((10#${t//[.,]/}))
}

phase() {
  local name="$1" start status=0
  start=$(now_us)
  shift
  echo "== $name"
  "$@" || status=$?
  local took=$((($(now_us) - start) / 1000000))
  QUAX_PHASES+=("$(printf '%-28s %3dm%02ds%s' "$name" $((took / 60)) $((took % 60)) \
    "$([ "$status" -eq 0 ] || echo "  (failed, status $status)")")")
  echo "== $name: $((took / 60))m$(printf '%02d' $((took % 60)))s"
  return "$status"
}

phases_summary() {
  [ ${#QUAX_PHASES[@]} -gt 0 ] || return 0
  echo "== Time per phase"
  printf '   %s\n' "${QUAX_PHASES[@]}"
  printf '   %-28s %3dm%02ds\n' "total" $((SECONDS / 60)) $((SECONDS % 60))
}
