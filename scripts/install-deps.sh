#!/usr/bin/env bash
# Installs every Debian package that building, testing, benchmarking, packaging and running the
# game need (help2man writes the man page; dpkg-dev and file let CPack name the package's library
# dependencies; desktop-file-utils and appstream check the desktop and AppStream entries;
# python3 remakes the sounds and icons).
# Idempotent, and quick when everything is already there: apt is only asked when a package is
# missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libbullet-dev librecast-dev libpolyclipping-dev
  libsqlite3-dev nlohmann-json3-dev libglm-dev
  libsdl2-dev libepoxy-dev libimgui-dev libstb-dev libtweeny-dev libcairo2-dev libfontconfig-dev
  fonts-dejavu-core fonts-comfortaa xvfb xauth libgl1-mesa-dri mesa-utils
  clang libclang-rt-14-dev
  help2man dpkg-dev file desktop-file-utils
  libsdl2-mixer-dev python3 appstream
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

echo "install-deps: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
