#!/usr/bin/env bash
# Builds the unit tests with ThreadSanitizer and runs the tests that drive the processor from
# several threads at once, as hosts do. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK562_SANITIZE=thread
cmake --build build-tsan --target k562tests -j5
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    build-tsan/tests/k562tests --gtest_filter='ConcurrentHostCalls.*'
