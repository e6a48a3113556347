#!/bin/sh
# Builds the web page and measures it in headless Chromium: the size of its files, the first
# conversion of a 700 KB font at 10 pt and the preview's redraw at 72 pt after a font change.
# scripts/bench-web.sh [RUNS]
set -eu
cd "$(dirname "$0")/.."
scripts/build-web.sh >/dev/null
exec node tests/web/bench.js "$@"
