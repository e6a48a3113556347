#!/bin/sh
# Configures and builds Glyphorn into build/ (executables: build/glyphorn, build/glyphorn-cli).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
