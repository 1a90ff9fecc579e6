#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs (as root, or through sudo when available).
set -euo pipefail

packages=(
    build-essential cmake pkg-config patch
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libgl-dev
    zlib1g-dev libpng-dev libjpeg-dev
    libgtest-dev googletest
    fonts-roboto-unhinted fonts-dejavu-core
    xvfb xauth
    bubblewrap
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
