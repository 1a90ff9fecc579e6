#!/usr/bin/env bash
# Builds the unit tests with ThreadSanitizer and runs the tests that drive the processor from
# several threads at once, as hosts do. Any report fails the run. The tests run in the sandbox of
# scripts/sandbox.sh, as all tests do.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK562_SANITIZE=thread
cmake --build build-tsan --target k562tests -j5
cd build-tsan
../scripts/sandbox.sh -- env TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    tests/k562tests --gtest_filter='ConcurrentHostCalls.*'
