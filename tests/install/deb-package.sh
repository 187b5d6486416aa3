#!/usr/bin/env bash
# cpack builds a Debian package of the build tree: files under /usr, the dependencies found by
# dpkg-shlibdeps, the library's shlibs and the ldconfig trigger, a pkg-config file for /usr.
# Run by ctest, which sets BUILD_DIR and VELMARK_GUI.
set -euo pipefail
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmark-deb-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$scratch" && cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$scratch/out") >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack"; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
needed=(libc6 libstdc++6 libxerces-c3.2 libicu)
[ "$VELMARK_GUI" = ON ] && needed+=(libqt6widgets6 libqt6network6)
for package in "${needed[@]}"; do
  [[ "$depends" == *"$package"* ]] || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"

dpkg-deb -x "$deb" "$scratch/root"
dpkg-deb -e "$deb" "$scratch/control"
grep -q '^libtarvex 5 ' "$scratch/control/shlibs" || fail "no shlibs entry for libtarvex.so.5"
grep -qs ldconfig "$scratch/control/postinst" "$scratch/control/triggers" ||
  fail "ldconfig is not run when the package is installed"

contents=(usr/bin/tarvex usr/bin/dorvane usr/include/tarvex.h usr/share/velmark/quarnelpro.ignored
          usr/share/man/man1/tarvex.1.gz usr/share/man/man3/libtarvex.3.gz)
[ "$VELMARK_GUI" = ON ] && contents+=(usr/bin/quarnelpro usr/share/applications/quarnelpro.desktop
                                      usr/share/icons/hicolor/scalable/apps/quarnelpro.svg)
for path in "${contents[@]}"; do
  [ -e "$scratch/root/$path" ] || fail "not in the package: /$path"
done
pc=$(find "$scratch/root/usr/lib" -path '*/pkgconfig/tarvex.pc' | head -1)
[ -n "$pc" ] || fail "no tarvex.pc in the package"
grep -qx 'prefix=/usr' "$pc" || fail "tarvex.pc does not point to /usr: $(head -1 "$pc")"
echo "package $(basename "$deb"): Depends: $depends"
