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
for needed in libsdl2 libsdl2-mixer libbullet fonts-dejavu-core fonts-comfortaa; do
  [[ $depends == *"$needed"* ]] || fail "Depends has no $needed"
done
# The maintainer is the project's setting (SINKHOLE_MAINTAINER_NAME and _EMAIL), never a stand-in.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
echo "check-package: maintainer: $maintainer"
[[ $maintainer =~ ^[^\<\>]+\ \<[^@\ ]+@[^@\ ]+\.[^@\ ]+\>$ ]] ||
  fail "Maintainer '$maintainer' is no 'Name <address>'"
[[ $maintainer != *localhost* && $maintainer != *example.* ]] ||
  fail "Maintainer '$maintainer' is a stand-in"

dpkg-deb -x "$deb" "$root"
for f in usr/bin/sinkhole usr/share/sinkhole/content/build.json \
  usr/share/applications/sinkhole.desktop usr/share/icons/hicolor/48x48/apps/sinkhole.png \
  usr/share/man/man6/sinkhole.6.gz; do
  [ -f "$root/$f" ] || fail "the package has no /$f"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/sinkhole.desktop"
fi

# One AppStream entry, valid, for the desktop entry that ships; and a machine-readable copyright
# file naming the same maintainer.
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] ||
  fail "the package has no single /usr/share/metainfo/*.metainfo.xml"
grep -q '<launchable type="desktop-id">sinkhole.desktop</launchable>' "${metainfo[0]}" ||
  fail "$(basename "${metainfo[0]}") launches no sinkhole.desktop"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "${metainfo[0]}" ||
    fail "appstreamcli refused $(basename "${metainfo[0]}")"
else
  echo "check-package: no appstreamcli (apt-get install appstream): the AppStream entry is" \
    "not validated" >&2
fi
copyright="$root/usr/share/doc/sinkhole/copyright"
[ -f "$copyright" ] || fail "the package has no /usr/share/doc/sinkhole/copyright"
format='Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'
[ "$(head -n 1 "$copyright")" = "$format" ] ||
  fail "the copyright file is not in the machine-readable format"
grep -qxF "Upstream-Contact: $maintainer" "$copyright" ||
  fail "the copyright file names another contact than '$maintainer'"
# The sounds ship with the content.
for s in swallow music; do
  [ -f "$root/usr/share/sinkhole/content/sounds/$s.wav" ] || fail "the package has no sounds/$s.wav"
done

bin="$root/usr/bin/sinkhole"
cd /
version=$("$bin" --version | head -n 1)
[[ $version == "sinkhole "* ]] || fail "--version printed '$version'"
"$bin" --check-content || fail "--check-content refused the packaged content"
"$bin" --headless --autoplay --seconds 5 --data-dir "$root/data" >/dev/null ||
  fail "a headless game from / failed"
[ -f "$root/data/prefs.db" ] || fail "the headless game saved nothing in $root/data"
echo "check-package: $version runs from / on its packaged content"
