#!/usr/bin/env bash
# On a fresh Debian machine: installs what is missing, builds, lays out the program folder
# (dist/) and starts NaxoEdit from it. Arguments go to NaxoEdit (for example --device-port).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
BUILD_DIR="$build" "$root/scripts/build.sh"
cmake --build "$build" --target dist
exec "$root/dist/NaxoEdit" "$@"
