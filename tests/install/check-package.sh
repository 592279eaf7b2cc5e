#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a built Debian package: runtime dependencies only, and the programs it installs
# work from a scratch root (the installed example project becomes two halves).
set -euo pipefail
deb="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

dpkg -I "$deb"
depends="$(dpkg-deb -f "$deb" Depends)"
[ -n "$depends" ] || { echo "the package declares no dependencies"; exit 1; }
if tr ',' '\n' <<<"$depends" | grep -E -- '-dev( |$)'; then echo "a -dev package is a dependency"; exit 1; fi

dpkg -x "$deb" "$scratch/root"
usr="$scratch/root/usr"
for file in bin/tavrel bin/tavrel-batch share/tavrel/fixtures/demo.fixture share/tavrel/examples/demo.tvp \
    share/applications/tavrel.desktop share/icons/hicolor/scalable/apps/tavrel.svg share/mime/packages/tavrel.xml \
    share/man/man1/tavrel.1.gz share/man/man1/tavrel-batch.1.gz share/doc/tavrel/copyright share/doc/tavrel/guide.md \
    share/doc/tavrel/changelog.gz; do
  [ -e "$usr/$file" ] || { echo "not in the package: $file"; exit 1; }
done
"$usr/bin/tavrel" --version
for page in tavrel tavrel-batch; do
  gzip -dc "$usr/share/man/man1/$page.1.gz" | grep -c '^\.TH' > /dev/null || { echo "not a manual page: $page.1.gz"; exit 1; }
done
sed "s|^fixture = .*|fixture = $usr/share/tavrel/fixtures/demo.fixture|" "$usr/share/tavrel/examples/demo.tvp" > "$scratch/demo.tvp"
cp "$usr/share/tavrel/examples/"*.step "$usr/share/tavrel/examples/"*.stl "$scratch/"
status=0
"$usr/bin/tavrel-batch" generate "$scratch/demo.tvp" --out "$scratch/demo" > /dev/null 2>&1 || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then echo "packaged tavrel-batch exited $status"; exit 1; fi
[ -s "$scratch/demo_a.step" ] && [ -s "$scratch/demo_b.step" ] || { echo "halves not written"; exit 1; }
echo "package ok: $(basename "$deb")"
