#!/usr/bin/env bash
# Installs the build tree into a scratch DESTDIR and uses the installation as its users would:
# the installed tarvex program, a C program built through pkg-config and a CMake project built
# through find_package(tarvex), all against the installed header and library.
# Run by ctest, which sets BUILD_DIR, SOURCE_DIR, C_COMPILER, VELMARK_GUI and the INSTALL_* folders.
set -euo pipefail
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmark-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/runtime

root=$scratch/root
DESTDIR=$root cmake --install "$BUILD_DIR" >"$scratch/install.log" || { cat "$scratch/install.log"; fail "cmake --install"; }
bin=$root$INSTALL_BINDIR
lib=$root$INSTALL_LIBDIR
data=$root$INSTALL_DATADIR
man=$root$INSTALL_MANDIR
first=$SOURCE_DIR/samples/first.xml
second=$SOURCE_DIR/samples/second.xml

# What a user, a C developer and a desktop find after installation.
expected=(
  "$bin/tarvex" "$lib/libtarvex.so.5.53" "$lib/libtarvex.so.5" "$lib/libtarvex.so"
  "$root$INSTALL_INCLUDEDIR/tarvex.h" "$lib/pkgconfig/tarvex.pc"
  "$lib/cmake/tarvex/tarvexConfig.cmake" "$lib/cmake/tarvex/tarvexConfigVersion.cmake"
  "$data/velmark/quarnelpro.ignored" "$man/man1/tarvex.1.gz" "$man/man3/libtarvex.3.gz"
  "$bin/dorvane" "$man/man1/dorvane.1.gz"
)
if [ "$VELMARK_GUI" = ON ]; then
  expected+=(
    "$bin/quarnelpro" "$man/man1/quarnelpro.1.gz" "$data/applications/quarnelpro.desktop"
    "$data/applications/dorvane.desktop" "$data/icons/hicolor/scalable/apps/quarnelpro.svg"
    "$data/icons/hicolor/48x48/apps/quarnelpro.png" "$data/icons/hicolor/256x256/apps/dorvane.png"
  )
fi
for path in "${expected[@]}"; do
  [ -e "$path" ] || fail "not installed: ${path#"$root"}"
done
[ "$(readlink "$lib/libtarvex.so.5")" = libtarvex.so.5.53 ] || fail "soname link"
[ "$(readlink "$lib/libtarvex.so")" = libtarvex.so.5 ] || fail "development link"
readelf -d "$lib/libtarvex.so.5.53" | grep -q 'SONAME.*\[libtarvex\.so\.5\]' || fail "soname"
for program in "$bin"/*; do
  if readelf -d "$program" | grep -E 'R(UN)?PATH' | grep -qF "$BUILD_DIR"; then
    fail "$(basename "$program") keeps a run path into the build tree"
  fi
done

# The installed folder program (it compares through the library) finds the installed library by
# itself, unless the library went to a folder of the dynamic linker's own. tarvex carries the
# library's code in itself.
if [ -n "$INSTALL_RPATH" ]; then
  loaded=$(ldd "$bin/dorvane" | awk '$1 == "libtarvex.so.5" { print $3 }')
  [ -n "$loaded" ] && [ "$(realpath "$loaded")" = "$(realpath "$lib/libtarvex.so.5")" ] ||
    fail "dorvane does not load the installed library (it loads '$loaded')"
  run=()
else
  run=(env "LD_LIBRARY_PATH=$lib")
fi
[ "$("${run[@]}" "$bin/tarvex" --version)" = "tarvex 5.53" ] || fail "tarvex --version"
status=0
"${run[@]}" "$bin/tarvex" "$first" "$second" >"$scratch/report.txt" || status=$?
[ $status -eq 1 ] || fail "tarvex on the samples: exit status $status"
grep -q "NOT IDENTICAL" "$scratch/report.txt" || fail "tarvex report"

# A C program against the installed header and library, through pkg-config.
cat >"$scratch/compare.c" <<'C'
#include <stdio.h>
#include <tarvex.h>

int main(int argc, char** argv)
{
    if (argc != 3 || GetTARVEXVersion() != TARVEX_VERSION)
        return 10;
    printf("%d\n", CompareXMLA(argv[1], argv[2], NULL, TARVEX_DIFFERENCES | TARVEX_BATCH_MODE, NULL));
    return 0;
}
C
export PKG_CONFIG_LIBDIR=$lib/pkgconfig PKG_CONFIG_SYSROOT_DIR=$root
export PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 PKG_CONFIG_ALLOW_SYSTEM_LIBS=1
[ "$(pkg-config --modversion tarvex)" = 5.53 ] || fail "pkg-config version"
flags=$(pkg-config --cflags --libs tarvex)
[[ "$flags" == *"-I$root"* && "$flags" == *"-L$lib"* ]] || fail "pkg-config flags outside the installation: $flags"
# shellcheck disable=SC2086
"$C_COMPILER" -std=c11 -Wall -Wextra -Werror -o "$scratch/compare" "$scratch/compare.c" $flags
loaded=$(LD_LIBRARY_PATH=$lib ldd "$scratch/compare" | awk '$1 == "libtarvex.so.5" { print $3 }')
[ "$loaded" = "$lib/libtarvex.so.5" ] || fail "the C program loads '$loaded'"
[ "$(LD_LIBRARY_PATH=$lib "$scratch/compare" "$first" "$first")" = 0 ] || fail "C program: identical files"
[ "$(LD_LIBRARY_PATH=$lib "$scratch/compare" "$first" "$second")" = 1 ] || fail "C program: different files"

# The same program as a CMake project using the installed package.
mkdir "$scratch/project"
cp "$scratch/compare.c" "$scratch/project/compare.c"
cat >"$scratch/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(compare LANGUAGES C)
find_package(tarvex 5.53 REQUIRED)
add_executable(compare compare.c)
target_link_libraries(compare PRIVATE tarvex::tarvex)
CMAKE
cmake -S "$scratch/project" -B "$scratch/project/build" -G Ninja "-DCMAKE_C_COMPILER=$C_COMPILER" \
  "-DCMAKE_PREFIX_PATH=$root$INSTALL_PREFIX" >"$scratch/project.log" 2>&1 || { cat "$scratch/project.log"; fail "find_package(tarvex)"; }
cmake --build "$scratch/project/build" >>"$scratch/project.log" 2>&1 || { cat "$scratch/project.log"; fail "CMake project build"; }
[ "$("$scratch/project/build/compare" "$first" "$second")" = 1 ] || fail "CMake project program"
echo "installation used through the program, pkg-config and the CMake package"
