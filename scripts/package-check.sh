#!/usr/bin/env bash
# Installs the package built by scripts/package.sh on a clean Debian root and runs it there, far from any
# build tree: dpkg -i, apt-get -f install, then siope-gerador demo and gerar from another folder.
#   scripts/package-check.sh [ROOT]   (default /var/tmp/quax-siope-root; made with debootstrap when missing)
# Needs root, debootstrap and Debian's package archive.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="${1:-/var/tmp/quax-siope-root}"
DEB=$(ls -1t build/quax-siope_*.deb | head -1)

if [ ! -x "$ROOT/usr/bin/apt-get" ]; then
  command -v debootstrap >/dev/null || apt-get install -y -qq --no-install-recommends debootstrap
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
in_root dpkg -s quax-siope | grep -E '^(Status|Version|Depends):'
in_root sh -c 'ls -l /usr/bin/siope /usr/bin/siope-gerador /usr/share/applications/siope.desktop \
  /usr/share/icons/hicolor/scalable/apps/siope.svg /usr/share/siope/translations/qtbase_pt_BR.qm'

# From a folder of its own, with no source or build tree in that root.
in_root sh -c 'rm -rf /tmp/uso && mkdir -p /tmp/uso && cd /tmp/uso &&
  siope-gerador demo demo &&
  siope-gerador caminhos --pasta-ini demo/prog &&
  siope-gerador gerar --pasta-ini demo/prog --bimestre 6 --saida SIOPE.csv --usuario DEMO &&
  wc -l SIOPE.csv && head -3 SIOPE.csv'
echo "Pacote verificado em $ROOT: $(basename "$DEB")"
