#!/usr/bin/env bash
# Checks the package built by scripts/package.sh: lintian first (every remark it keeps is answered in
# packaging/lintian-overrides), then installs it on a clean Debian root and runs it there, far from any
# build tree: dpkg -i, apt-get -f install, then siope-gerador demo, verificar, gerar and relatorio receita
# --xlsx (the spreadsheet opened with openpyxl) from another folder, the manual pages with man, the bash
# completion, and the one version everywhere (package, --version, contexto).
#   scripts/package-check.sh [ROOT]   (default /var/tmp/quax-siope-root; made with debootstrap when missing)
# Needs root, debootstrap, lintian and Debian's package archive.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="${1:-/var/tmp/quax-siope-root}"
DEB=$(ls -1t build/quax-siope_*.deb | head -1)
VERSION=$(dpkg-deb -f "$DEB" Version)

missing=()
command -v debootstrap >/dev/null || missing+=(debootstrap)
command -v lintian >/dev/null || missing+=(lintian)
[ ${#missing[@]} -eq 0 ] || apt-get install -y -qq --no-install-recommends "${missing[@]}"

echo "== lintian $(basename "$DEB")"
lintian --fail-on error,warning --info --show-overrides "$DEB"

if [ ! -x "$ROOT/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$ROOT" http://deb.debian.org/debian
fi
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
mountpoint -q "$ROOT/proc" || mount -t proc proc "$ROOT/proc"
trap 'umount "$ROOT/proc" || true' EXIT

cp "$DEB" "$ROOT/tmp/"
in_root() { chroot "$ROOT" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
in_root apt-get update -qq
in_root dpkg -i "/tmp/$(basename "$DEB")" || true   # reports the missing dependencies
in_root env DEBIAN_FRONTEND=noninteractive apt-get -f install -y -qq --no-install-recommends
# What the checks below use, as a user would have it: man, bash's completion, a spreadsheet reader.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  man-db bash-completion python3-openpyxl
in_root dpkg -s quax-siope | grep -E '^(Status|Version|Depends):'
in_root sh -c 'ls -l /usr/bin/siope /usr/bin/siope-gerador /usr/share/applications/siope.desktop \
  /usr/share/icons/hicolor/scalable/apps/siope.svg /usr/share/siope/translations/qtbase_pt_BR.qm \
  /usr/share/man/man1/siope.1.gz /usr/share/man/man1/siope-gerador.1.gz \
  /usr/share/bash-completion/completions/siope-gerador \
  /usr/share/doc/quax-siope/copyright /usr/share/doc/quax-siope/changelog.gz'

# From a folder of its own, with no source or build tree in that root.
in_root sh -c 'rm -rf /tmp/uso && mkdir -p /tmp/uso && cd /tmp/uso &&
  siope-gerador demo demo &&
  siope-gerador caminhos --pasta-ini demo/prog'
# verificar lists what would stop a run: 0 (nothing) or 1 (something listed); anything else is a fault.
status=0
in_root sh -c 'cd /tmp/uso && siope-gerador verificar --pasta-ini demo/prog --bimestre 6' || status=$?
[ "$status" -le 1 ] || { echo "verificar ended with status $status" >&2; exit 1; }
in_root sh -c 'cd /tmp/uso &&
  siope-gerador gerar --pasta-ini demo/prog --bimestre 6 --saida SIOPE.csv --usuario DEMO &&
  wc -l SIOPE.csv && head -3 SIOPE.csv &&
  siope-gerador relatorio receita --pasta-ini demo/prog --de 01/01/2018 --ate 31/12/2018 --agrupar N1,N2 \
    --xlsx RECEITA.xlsx'
in_root python3 - <<'PY'
import openpyxl
sheet = openpyxl.load_workbook("/tmp/uso/RECEITA.xlsx", read_only=True).active
rows = [r for r in sheet.iter_rows(values_only=True) if any(v is not None for v in r)]
numbers = [v for r in rows for v in r if isinstance(v, (int, float))]
print(f"RECEITA.xlsx: {len(rows)} linhas com dados, {len(numbers)} valores numéricos; primeira: {rows[0]}")
assert len(rows) > 3 and numbers, "the revenue spreadsheet holds no figures"
PY

# The manual pages as man shows them, and what whatis knows of them.
in_root sh -c 'man -P cat siope-gerador | head -20 && man -P cat siope | grep -q SINOPSE &&
  whatis siope-gerador siope'
# The completion as bash loads it: the verbs, and the options of one verb.
in_root bash -c '. /usr/share/bash-completion/bash_completion
  _completion_loader siope-gerador
  COMP_WORDS=(siope-gerador ver); COMP_CWORD=1; _siope_gerador; echo "completa ver: ${COMPREPLY[*]}"
  [ "${COMPREPLY[*]}" = verificar ]
  COMP_WORDS=(siope-gerador gerar --bi); COMP_CWORD=2; _siope_gerador; echo "completa gerar --bi: ${COMPREPLY[*]}"
  [ "${COMPREPLY[*]}" = --bimestre ]'

# One version: the package, the program's --version (when it has one) and contexto.
contexto=$(in_root sh -c 'cd /tmp/uso && siope-gerador contexto --pasta-ini demo/prog' | sed -n 's/^Versão: //p')
[ "$contexto" = "$VERSION" ] || { echo "contexto says version '$contexto', the package $VERSION" >&2; exit 1; }
if flag=$(in_root siope-gerador --version 2>/dev/null); then
  echo "$flag" | grep -qF "$VERSION" || { echo "--version says '$flag', the package $VERSION" >&2; exit 1; }
else
  echo "(siope-gerador has no --version here)"
fi
echo "Pacote verificado em $ROOT: $(basename "$DEB"), versão $VERSION"
