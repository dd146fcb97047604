#!/bin/sh
# Runs each fuzz target for a set time: scripts/fuzz.sh BUILD_DIR SECONDS [TARGET...]
# (targets by directory name under tests/fuzz; all when none are named). Inputs that
# reach new code collect in BUILD_DIR/fuzz-corpus/<target>; a failing input is saved
# in BUILD_DIR/fuzz-findings/ and stops the run with an error.
set -eu
cd "$(dirname "$0")/.."
build=$1
seconds=$2
shift 2
[ $# -gt 0 ] || set -- url_codec putty_command profile session_files reg_export protect

for target in "$@"; do
    case $target in
    profile | reg_export) max_len=4096 ;;
    session_files) max_len=2048 ;;
    *) max_len=512 ;;
    esac
    corpus="$build/fuzz-corpus/$target"
    findings="$build/fuzz-findings/"
    mkdir -p "$corpus" "$findings"
    echo "== $target: $seconds s"
    "$build/bin/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$findings$target-" \
        "$corpus" "tests/fuzz/$target/corpus"
done
