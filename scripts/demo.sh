#!/usr/bin/env bash
# Installs the build dependencies, builds the VST3 module and our host, and renders the built-in
# test signal through the built module with audible delay and reverb.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target K562TalvenDrosk_VST3 k562host

bundle="build/K562TalvenDrosk_artefacts/Release/VST3/K562 Talven Drosk.vst3"
mkdir -p out
./build/tools/k562host render "$bundle" out/demo.wav \
    --set "BBD Mix=50" --set "Regen=9" --set "ClockRate=100" --set "Texture=2" \
    --set "REV Mix=40" --set "Decay=8" --rate 48000 --block 512 --seconds 8
