#!/usr/bin/env bash
# scripts/sandbox.sh [--keep DIR]... -- CMD [ARG...]
#
# Runs CMD in a read-only view of the machine, so that nothing it does to files can reach
# anything but its own folders, even as root: the whole file system is mounted read-only except
# the current folder (a build folder, say) and each --keep DIR; HOME is a fresh empty folder and
# /tmp a fresh tmpfs of its own; there is no network (an X server started inside, as xvfb-run
# does, is seen only inside); and root keeps no capability but CAP_SETFCAP, so it can neither
# mount nor remount anything here, while a test may still make a small file system of its own
# in a user and mount namespace of its own (mapping root there needs that one capability).
# K562_SANDBOX=1 tells a test that it runs here.
#
# The tests, the benchmark, the screenshot tool and every other program that runs the plug-in's
# preset, trash or file code go through this (scripts/test.sh does it for the whole test suite).
# It needs bubblewrap (scripts/setup-deps.sh installs it) and exits with 125 when the sandbox
# cannot be set up.
set -euo pipefail

keep=()
while [ $# -gt 0 ]; do
    case "$1" in
        --keep)
            [ $# -ge 2 ] && [ -d "$2" ] || { echo "sandbox: --keep needs an existing folder" >&2; exit 125; }
            keep+=(--bind "$(realpath "$2")" "$(realpath "$2")")
            shift 2 ;;
        --) shift; break ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: scripts/sandbox.sh [--keep DIR]... -- CMD [ARG...]" >&2; exit 125; }
command -v bwrap >/dev/null || { echo "sandbox: bubblewrap (bwrap) is missing: run scripts/setup-deps.sh" >&2; exit 125; }

here=$(pwd -P)
[ "$here" != / ] || { echo "sandbox: refusing to keep / writable; run it from a build folder" >&2; exit 125; }

box=$(mktemp -d "${TMPDIR:-/tmp}/k562-sandbox.XXXXXX")
trap 'rm -rf "$box"' EXIT
mkdir "$box/home"

# Privileged bwrap keeps root's capabilities unless told otherwise.
caps=(); [ "$(id -u)" -eq 0 ] && caps=(--cap-drop ALL --cap-add CAP_SETFCAP)

bwrap --ro-bind / / --dev /dev --proc /proc --tmpfs /tmp \
      --bind "$box/home" "$box/home" --bind "$here" "$here" ${keep[@]+"${keep[@]}"} \
      --setenv HOME "$box/home" --setenv TMPDIR /tmp --setenv K562_SANDBOX 1 \
      --unsetenv XDG_CONFIG_HOME --unsetenv XDG_DATA_HOME --unsetenv XDG_RUNTIME_DIR --unsetenv DISPLAY \
      --unshare-net --unshare-ipc --unshare-pid ${caps[@]+"${caps[@]}"} \
      --die-with-parent --new-session --chdir "$here" -- "$@"
