#!/usr/bin/env bash
# The main job on the demo installation: installs what is missing, builds, lays out a demo municipality
# under demo/ (embedded Firebird, exercise 2018 with 2019 beside it) and generates its annual SIOPE file
# (6th bimester, with the following year's budget).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

DEMO="$PWD/demo"
if [ ! -f "$DEMO/prog/QUAX.INI" ]; then
  rm -rf "$DEMO"
  build/src/cli/siope-gerador demo "$DEMO"
fi

build/src/cli/siope-gerador contexto --pasta-ini "$DEMO/prog"
# Amounts follow the user's regional settings; a Brazilian workstation writes them with a comma.
LC_NUMERIC="${LC_NUMERIC:-pt_BR.UTF-8}" build/src/cli/siope-gerador gerar --pasta-ini "$DEMO/prog" --bimestre 6 \
  --saida "$DEMO/SIOPE_2018_6BIM.csv" --usuario DEMO
echo
echo "Arquivo do SIOPE: $DEMO/SIOPE_2018_6BIM.csv ($(wc -l < "$DEMO/SIOPE_2018_6BIM.csv") linhas)"
