#!/bin/sh
# Sets up a Debian 12 or 13 machine and runs every check CI runs, headless: the format check, the
# build with warnings as errors and its whole test suite, the same tests built with AddressSanitizer
# and UndefinedBehaviorSanitizer, the fuzz targets for a bounded time, the Windows build of the
# libraries and both programs, tested under Wine, and the web page in headless Chromium.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh --tests

export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
fi

step() {
    echo "== $1"
    step_start=$(date +%s)
}
done_step() {
    echo "== $1 passed in $(($(date +%s) - step_start)) s"
}

step "format (clang-format 19)"
# One version's verdict: clang-format 14 and 19 format some lines differently. install-deps.sh
# installs clang-format-19 on Debian 12 and 13; where it cannot be had the check is skipped, except
# under CI, which always runs it.
if command -v clang-format-19 >/dev/null || [ "${CI:-}" = true ]; then
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -- '*.cpp' '*.h'
    else
        find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print
    fi | xargs clang-format-19 --dry-run --Werror
else
    echo "== format check skipped: clang-format-19 is not installed"
fi
done_step "format"

step "build and tests"
scripts/build.sh
ctest --test-dir build --output-on-failure --no-tests=error --timeout 300 -j2
done_step "build and tests"

step "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Light optimisation and line tables only: quicker to build and run, and the reports still name
# file and line.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DGLYPHORN_WERROR=ON -DGLYPHORN_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j2
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure --no-tests=error --timeout 600 -j2
done_step "sanitizer tests"

step "fuzzing (libFuzzer, clang)"
# Each fuzz target for a bounded time; any crash, leak or sanitizer report fails the run.
# scripts/fuzz.sh TARGET SECONDS runs one for longer.
if command -v clang++ >/dev/null || [ "${CI:-}" = true ]; then
    scripts/fuzz.sh all "${GLYPHORN_FUZZ_SECONDS:-40}"
else
    echo "== fuzzing skipped: clang++ is not installed"
fi
done_step "fuzzing"

step "Windows build of the libraries and both programs, tests under Wine"
scripts/check-windows.sh
done_step "Windows build"

step "web page in headless Chromium"
# The libraries emscripten builds are kept outside the clone (scripts/build-web.sh); the test drives
# Debian's Chromium over the DevTools protocol with Node alone (tests/web/devtools.js).
scripts/build-web.sh
GLYPHORN_CLI=$root/build/glyphorn-cli node --test tests/web/devtools_test.js tests/web/page_test.js
done_step "web page"
