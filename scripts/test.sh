#!/usr/bin/env bash
# Installs the build dependencies, builds everything and runs all tests. The build runs as usual;
# the tests run inside a read-only view of the machine (scripts/sandbox.sh): only the build
# folder is writable, with a fresh HOME and /tmp, so no fault in the preset, trash or file code
# can change anything outside the build tree. Where the sandbox cannot start, nothing is run.
#
# K562_TESTS_WITHOUT_SANDBOX=1 runs the tests without it, on the real machine: only for a
# machine that may lose files.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
cd build

if [ "${K562_TESTS_WITHOUT_SANDBOX:-}" = 1 ]; then
    echo "test.sh: K562_TESTS_WITHOUT_SANDBOX=1: running the tests WITHOUT the sandbox" >&2
    exec ctest --output-on-failure -j"$(nproc)"
fi

if ! ../scripts/sandbox.sh -- true; then
    echo "test.sh: the test sandbox (bubblewrap) cannot start on this machine, so no test was run." >&2
    echo "test.sh: the tests write, move and delete files; they run only in a read-only view of the machine." >&2
    echo "test.sh: set K562_TESTS_WITHOUT_SANDBOX=1 to run them without it anyway." >&2
    exit 1
fi

exec ../scripts/sandbox.sh -- ctest --output-on-failure -j"$(nproc)"
