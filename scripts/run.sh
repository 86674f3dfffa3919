#!/usr/bin/env bash
# Builds Kartoplan and starts the desktop program. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/kartoplan "$@"
