#!/usr/bin/env bash
# Unpacks a built Debian package into a temporary root and runs the program from there, from
# another working directory, as a user who installed it would: its version, its content check and
# a short headless game. Usage: scripts/check-package.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=${1:-build}
# The newest package: an older version's may still lie beside it.
deb=$(ls -t "$build"/sinkhole_*.deb 2>/dev/null | head -n 1 || true)
if [ -z "$deb" ]; then
  echo "check-package: no $build/sinkhole_*.deb (run make package)" >&2
  exit 1
fi
deb=$(realpath "$deb")
root=$(mktemp -d /tmp/sinkhole-package-XXXXXX)
trap 'rm -rf "$root"' EXIT

fail() {
  echo "check-package: $*" >&2
  exit 1
}

depends=$(dpkg-deb -f "$deb" Depends)
echo "check-package: $(basename "$deb") depends on: $depends"
for needed in libsdl2 libbullet fonts-dejavu-core; do
  [[ $depends == *"$needed"* ]] || fail "Depends has no $needed"
done

dpkg-deb -x "$deb" "$root"
for f in usr/bin/sinkhole usr/share/sinkhole/content/build.json \
  usr/share/applications/sinkhole.desktop usr/share/icons/hicolor/48x48/apps/sinkhole.png \
  usr/share/man/man6/sinkhole.6.gz; do
  [ -f "$root/$f" ] || fail "the package has no /$f"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/sinkhole.desktop"
fi

bin="$root/usr/bin/sinkhole"
cd /
version=$("$bin" --version | head -n 1)
[[ $version == "sinkhole "* ]] || fail "--version printed '$version'"
"$bin" --check-content || fail "--check-content refused the packaged content"
"$bin" --headless --autoplay --seconds 5 --data-dir "$root/data" >/dev/null ||
  fail "a headless game from / failed"
[ -f "$root/data/prefs.db" ] || fail "the headless game saved nothing in $root/data"
echo "check-package: $version runs from / on its packaged content"
