#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Chip8 developers
# SPDX-License-Identifier: MIT
#
# The command tests/scripts/clean_root_isolation.sh runs in its clean roots: an X client asking
# the server the tests' xvfb-run starts for its screen, at the display the check's host server
# takes (xvfb-run's first choice in a root, :99, is in use by the host's own test runs). In a
# clean root's first step (the network of the host) it says which server it met and does not
# fail; after that, the client must reach the server of its own root.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"

install_missing xvfb xauth x11-utils
NUMBER=199
# Our own server's screen, which no other server has.
SCREEN=1234x567
XVFB=("${XVFB[@]/1280x1024/$SCREEN}")
probe() {
  "${XVFB[0]}" -n "$NUMBER" "${XVFB[@]:1}" xdpyinfo 2>&1 | grep -E "dimensions:|unable to open|Invalid MIT|Authorization" || true
}
if [ -n "$INSTALL_ONLY" ]; then
  echo "with the host's network: $(probe)"
fi
installs_done
answer="$(probe)"
echo "in a network namespace of its own: $answer"
[[ "$answer" == *"dimensions:    ${SCREEN} pixels"* ]]
