#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks use.
# Skips apt when all of them are already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache git lld
  libicu-dev icu-devtools
  libxml2-dev
  zlib1g-dev libpng-dev libjpeg-dev libzip-dev
  libgif-dev
  libx11-dev xvfb
  libosmesa6-dev
  libtirpc-dev libossp-uuid-dev
  rpcbind
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  nlohmann-json3-dev
  libgtest-dev libbenchmark-dev libfmt-dev
  libgcc-12-dev libdw-dev
  python3 util-linux procps locales
  openssl
  chromium
  ncompress nettle-dev
  gcovr
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
fi
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
