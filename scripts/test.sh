#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once normally and once under
# AddressSanitizer and UndefinedBehaviorSanitizer (the non-GUI subsystems).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)
"$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j "$jobs" --timeout 300)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$root/scripts/build.sh" "$root/build-asan" -DVELMARK_SANITIZE=ON -DVELMARK_GUI=OFF -DCMAKE_BUILD_TYPE=Debug
(cd "$root/build-asan" && ctest --output-on-failure -j "$jobs" --timeout 600 -LE gui)
# The folder program's worker thread, the loader's builder thread and the library's second-file
# thread, once more under ThreadSanitizer.
export TSAN_OPTIONS=halt_on_error=1
"$root/scripts/build.sh" "$root/build-tsan" -DVELMARK_GUI=OFF -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
  -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread --target folders_tests engine_tests library_tests
"$root/build-tsan/tests/folders_tests"
"$root/build-tsan/tests/engine_tests" --gtest_filter='EventPipe.*:BuilderThread.*:Loader.*:ParserMessages.*'
"$root/build-tsan/tests/library_tests" --gtest_filter='LoadOrder.*:Report.LargeDocuments*:Concurrency.*'
echo "all tests passed"
