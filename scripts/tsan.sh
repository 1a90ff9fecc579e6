#!/usr/bin/env bash
# Builds the unit tests with ThreadSanitizer and runs the tests that drive the processor from
# several threads at once, as hosts do: restores, saves and automation while audio runs; and the
# threads of JUCE's VST3 client on Linux, with the plug-in's timers on a message thread of their
# own, the editor opened and closed there, the host's calls on another thread and audio on a
# third. Any report fails the run. K562_COMPLIANT_HOST_SECONDS sets how long the host drives
# the processor in each client-thread case (20 s here: races between a timer that ticks once a
# second and the host's calls need some ticks to show). The tests run in the sandbox of
# scripts/sandbox.sh, as all tests do.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK562_SANITIZE=thread
cmake --build build-tsan --target k562tests -j5
cd build-tsan
../scripts/sandbox.sh -- env K562_COMPLIANT_HOST_SECONDS="${K562_COMPLIANT_HOST_SECONDS:-20}" \
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    tests/k562tests --gtest_filter='ConcurrentHostCalls*'
