#!/usr/bin/env bash
# Sets up what is missing, builds, and starts VORELA Kadenzo: a window when a
# display is available, otherwise the interface in the default browser.
set -euo pipefail
cd "$(dirname "$0")"
. tools/env.sh
tools/setup.sh
. tools/env.sh # setup may have installed a Node.js into the checkout
tools/build.sh
exec build/vorela-kadenzo "$@"
