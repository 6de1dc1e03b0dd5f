#!/usr/bin/env bash
# Builds the Debian package of the programs (siope, siope-gerador) into build/: installs what is missing,
# builds what the package holds (the programs, their manual pages, the changelog), then CPack.
# Install it with: sudo dpkg -i build/quax-siope_*.deb; sudo apt-get -f install
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh siope siope-gerador quax_docs
(cd build && cpack -G DEB)
ls -1 build/quax-siope_*.deb
