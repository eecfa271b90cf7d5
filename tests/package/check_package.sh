#!/usr/bin/env bash
# Builds the Debian package of the build folder $1 into a temporary folder and checks it: exactly
# the files an installation should hold (no tests, no benchmarks), the control fields, the
# programs answering --version from the unpacked package without a display, and the desktop
# entry, metainfo and MIME types passing the tools desktops read them with.
set -euo pipefail
build=$(cd "$1" && pwd)

skip() { echo "SKIPPED: $1"; exit 77; }
fail() { echo "FAILED: $1" >&2; exit 1; }
for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null || skip "$tool is missing; the package cannot be built here"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || fail "no CPACK_PACKAGE_VERSION in $build/CPackConfig.cmake"
(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || {
  cat "$tmp/cpack.log" >&2
  fail "cpack -G DEB failed"
}
debs=("$tmp/out/kinloom_${version}_"*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no kinloom_${version}_ARCH.deb: $(ls "$tmp/out")"
deb=${debs[0]}
echo "Package: $(basename "$deb")"

# The files, exactly: anything more (a test, a benchmark, a static library) is a fault.
id=io.github.kinloom.Kinloom
expected=(
  ./usr/bin/kinloom
  ./usr/bin/kinloom-cli
  ./usr/share/applications/$id.desktop
  ./usr/share/doc/kinloom/changelog.gz
  ./usr/share/doc/kinloom/copyright
  ./usr/share/doc/kinloom/user-guide.md
  ./usr/share/icons/hicolor/scalable/apps/$id.svg
  ./usr/share/man/man1/kinloom-cli.1.gz
  ./usr/share/man/man1/kinloom.1.gz
  ./usr/share/metainfo/$id.metainfo.xml
  ./usr/share/mime/packages/kinloom-gedcom.xml
)
for size in 16 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$tmp/files"
printf '%s\n' "${expected[@]}" | sort >"$tmp/expected"
echo "Contents:"
sed 's/^/  /' "$tmp/files"
diff -u "$tmp/expected" "$tmp/files" || fail "the package's files differ from the list above (- missing, + extra)"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kinloom ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
for f in Section Maintainer Homepage Description; do
  [ -n "$(field "$f")" ] || fail "no $f field"
done
# Hand-named plugins, and what dpkg-shlibdeps found in the binaries.
for dep in qt6-qpa-plugins qt6-image-formats-plugins libqt6svg6 libqt6widgets6 libc6; do
  field Depends | grep -qw "$dep" || fail "Depends lacks $dep: $(field Depends)"
done

root=$tmp/root
dpkg-deb -x "$deb" "$root"
for program in kinloom kinloom-cli; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LD_LIBRARY_PATH \
    "$root/usr/bin/$program" --version) || fail "$program --version failed"
  [ "$out" = "$program $version" ] || fail "$program --version printed '$out'"
  echo "$out"
done

if command -v groff >/dev/null; then
  for page in kinloom kinloom-cli; do
    warnings=$(zcat "$root/usr/share/man/man1/$page.1.gz" | groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  done
fi

grep -q '^MimeType=.*application/x-gedcom;' "$root/usr/share/applications/$id.desktop" &&
  grep -q '^MimeType=.*application/vnd.familysearch.gedcom+zip;' \
    "$root/usr/share/applications/$id.desktop" || fail "the desktop entry lacks a MIME type"
if command -v update-mime-database >/dev/null; then
  # The MIME database as a desktop builds it from the package's file.
  mkdir -p "$tmp/mime/packages"
  cp "$root/usr/share/mime/packages/kinloom-gedcom.xml" "$tmp/mime/packages/"
  update-mime-database "$tmp/mime" >/dev/null 2>&1
  grep -q ':application/x-gedcom:\*\.ged$' "$tmp/mime/globs2" || fail "no *.ged glob"
  grep -q ':application/vnd.familysearch.gedcom+zip:\*\.gdz$' "$tmp/mime/globs2" ||
    fail "no *.gdz glob"
  grep -q '^application/vnd.familysearch.gedcom+zip application/zip$' "$tmp/mime/subclasses" ||
    fail ".gdz is not a kind of zip"
fi

command -v appstreamcli >/dev/null || skip "appstreamcli is missing (apt-get install appstream)"
command -v desktop-file-validate >/dev/null ||
  skip "desktop-file-validate is missing (apt-get install desktop-file-utils)"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
desktop-file-validate "$root/usr/share/applications/$id.desktop"
echo "The package is complete."
