#!/usr/bin/env bash
# The main job on the demo installation: installs what is missing, builds the two programs (siope-gerador
# and siope, nothing else: the tests build the rest), lays out a demo municipality under demo/ (embedded
# Firebird, exercise 2018 with 2019 beside it) and generates its annual SIOPE file (6th bimester, with the
# following year's budget). Prints the time of each phase at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/phases.sh
trap phases_summary EXIT

DEMO="$PWD/demo"
GERADOR=build/src/cli/siope-gerador

demo_installation() {
  if [ ! -f "$DEMO/prog/QUAX.INI" ]; then
    rm -rf "$DEMO" && "$GERADOR" demo "$DEMO" || return
  fi
  "$GERADOR" contexto --pasta-ini "$DEMO/prog"
}

siope_file() {
  # Amounts follow the user's regional settings; a Brazilian workstation writes them with a comma.
  LC_NUMERIC="${LC_NUMERIC:-pt_BR.UTF-8}" "$GERADOR" gerar --pasta-ini "$DEMO/prog" --bimestre 6 \
    --saida "$DEMO/SIOPE_2018_6BIM.csv" --usuario DEMO
}

phase "install (apt)" scripts/install-deps.sh demo
phase "build siope-gerador, siope" scripts/build.sh siope-gerador siope
phase "demo installation" demo_installation
phase "SIOPE file" siope_file
echo
echo "Arquivo do SIOPE: $DEMO/SIOPE_2018_6BIM.csv ($(wc -l < "$DEMO/SIOPE_2018_6BIM.csv") linhas)"
