#!/bin/sh
# Builds the libFuzzer programs with Debian's clang into build-fuzz/ and runs them:
#   scripts/fuzz.sh TARGET SECONDS   runs one (gd_font_reader, font_conversion, settings_file)
#   scripts/fuzz.sh all SECONDS      runs each in turn, SECONDS apiece
# Each starts from its seeds (tests/fuzz_seeds/TARGET; the font fuzzer also from the fixture and
# damaged fonts) and from what earlier runs found (build-fuzz/corpus/TARGET, kept between runs).
# Any crash, leak, sanitizer report, timeout or memory blow-up ends the run with a non-zero exit
# and leaves the input in build-fuzz/findings/TARGET/; the last lines of each run give its
# executions. FreeType's own stack use is left as it is: no stack limit is set.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
targets="gd_font_reader font_conversion settings_file"
if [ $# -ne 2 ] || ! [ "$2" -gt 0 ] 2>/dev/null; then
    echo "usage: scripts/fuzz.sh {all|$(echo "$targets" | tr ' ' '|')} SECONDS" >&2
    exit 2
fi
case " all $targets " in
*" $1 "*) ;;
*)
    echo "fuzz.sh: no fuzz target \"$1\"; there are: $targets" >&2
    exit 2
    ;;
esac
[ "$1" = all ] || targets=$1
seconds=$2

if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang++ is not installed (scripts/install-deps.sh --tests installs it)" >&2
    exit 1
fi
# Assertions stay on: the code's own preconditions are checked too.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DGLYPHORN_WERROR=ON -DGLYPHORN_FUZZ=ON >/dev/null
build_targets=""
for target in $targets; do build_targets="$build_targets ${target}_fuzzer"; done
# shellcheck disable=SC2086 # one word a target
cmake --build build-fuzz -j2 --target $build_targets

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in $targets; do
    corpus=build-fuzz/corpus/$target
    findings=build-fuzz/findings/$target
    mkdir -p "$corpus" "$findings"
    seeds="tests/fuzz_seeds/$target"
    [ "$target" = font_conversion ] && seeds="$seeds tests/fixtures tests/damaged"
    echo "== fuzzing $target for $seconds s"
    # A unit that takes over 20 s, or a process above 4 GiB, counts as a finding as well. Not
    # less: FreeType draws a glyph of up to 32767 x 32767 pixels, which a small damaged font can
    # ask for, and the program copies it once (2 GiB at a byte a pixel).
    # shellcheck disable=SC2086 # one word a seed folder
    build-fuzz/${target}_fuzzer -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" $seeds 2>"build-fuzz/$target.log" ||
        {
            tail -n 60 "build-fuzz/$target.log" >&2
            echo "== $target: a finding, its input is in $findings/" >&2
            exit 1
        }
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' "build-fuzz/$target.log"
    echo "== $target: no finding"
done
