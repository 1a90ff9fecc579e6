#!/usr/bin/env bash
# Fuzzes the state chunk (setStateInformation) under AddressSanitizer and UBSan with libFuzzer.
# Usage: scripts/fuzz-state.sh [SECONDS] (default 1800). Needs clang-14 and libclang-rt-14-dev.
# Findings land in build-fuzz/findings/; the corpus grows in build-fuzz/corpus/. The fuzzer builds
# processors, which write their Default preset: it runs in the sandbox of scripts/sandbox.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DK562_FUZZ=ON -DK562_SANITIZE=address,undefined -DBUILD_TESTING=OFF
cmake --build build-fuzz --target k562statefuzz -j5

mkdir -p build-fuzz/corpus build-fuzz/findings
cp -n tools/fuzz/seeds/* build-fuzz/corpus/
cd build-fuzz
../scripts/sandbox.sh -- env UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    nice -n 19 ./tools/fuzz/k562statefuzz -jobs=2 -workers=2 -max_total_time="$seconds" -max_len=16384 \
    -dict=../tools/fuzz/state.dict -artifact_prefix=findings/ corpus
