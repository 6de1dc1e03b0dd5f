#!/usr/bin/env bash
# Installs the Debian packages that the build, the demo installation and the tests need.
#   scripts/install-deps.sh        everything: the build, the tests (both passes), the package and its check
#   scripts/install-deps.sh demo   only what building siope-gerador and siope and running the demo need
# Idempotent: packages already present are left alone, apt's lists are fetched only when something is missing.
set -euo pipefail

# Building the programs (the configuration looks for GoogleTest too; libxlsxwriter's pkg-config links -lz,
# and its -dev package does not bring zlib's) and the demo's Brazilian settings.
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase libqt6opengl6-dev
  libgl-dev
  firebird3.0-server-core firebird-dev
  libgtest-dev
  libxlsxwriter-dev zlib1g-dev
  locales
)
if [ "${1:-}" != "demo" ]; then
  # The tests (a Firebird server, PDF and spreadsheet readers, an X server), the manual pages and the package.
  PACKAGES+=(
    firebird3.0-utils firebird3.0-server
    googletest
    poppler-utils unzip xvfb xauth
    python3-openpyxl
    dpkg-dev qt6-translations-l10n man-db
  )
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  # The server package asks for a SYSDBA password through debconf; an empty answer makes it generate one.
  echo "firebird3.0-server shared/firebird/enabled boolean false" | $SUDO debconf-set-selections || true
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Users run Brazilian settings: tests write and read files under pt_BR.UTF-8.
if ! locale -a 2>/dev/null | grep -i '^pt_BR\.utf-\?8$' >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  if ! grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'pt_BR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
