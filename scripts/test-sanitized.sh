#!/usr/bin/env bash
# Builds the program and the whole test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/ and runs the suite there.
# Undefined behaviour stops the program that meets it, so its test fails.
# Run after scripts/setup.sh (scripts/test.sh runs it).
#   bash scripts/test-sanitized.sh [ctest arguments, e.g. -R '^tst_xlsx']
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-sanitize
# -O1 -g1: quicker to build and link than -O2 -g, with line numbers in reports.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_SANITIZE=ON -DKESTROVA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
cmake --build "$build" -j "$(nproc)"
# Leaks are not looked for: Qt's plugins, fontconfig and the ODBC driver
# manager keep memory until exit on purpose, and a leak is no crash.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 1800 "$@"
