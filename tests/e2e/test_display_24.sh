#!/usr/bin/env bash
# The menu on a 24-bit display: colours, double size and full screen.
set -u
source "$(dirname "$0")/lib.sh"
GF_XVFB_DEPTH=24
source "$(dirname "$0")/display_common.sh"
