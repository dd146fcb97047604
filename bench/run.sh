#!/bin/sh
# Runs every benchmark of the Release build in $1 (build-bench by default), and those of
# the Windows cross build in $2 (build-bench-win32) under Wine, and prints one
# table: each figure's median, min and max over its runs, beside its floor measured in
# the same run. Progress goes to stderr; a missed goal is a figure, not a failure, but a
# benchmark that could not measure makes the exit status non-zero.
set -u
build=${1:-build-bench}
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
status=0
"$build/bench/in_process_bench" >>"$rows" || status=1
"$build/bench/keystroke_bench" >>"$rows" || status=1
"$build/bench/process_bench" >>"$rows" || status=1
"$build/bench/keyring_bench" >>"$rows" || status=1
# quorvel.exe under Wine, from the Windows cross build in $2 (build-bench-win32).
win_build=${2:-build-bench-win32}
if [ -f "$win_build/bin/quorvel.exe" ] && [ -f "$win_build/bin/bare_window.exe" ]; then
    "$build/bench/wine_start_bench" "$win_build/bin/quorvel.exe" "$win_build/bin/bare_window.exe" \
        >>"$rows" || status=1
else
    echo "no Windows build in $win_build: the rows under Wine are left out" >&2
fi

printf 'figure\tmedian\tmin\tmax\truns\tfloor (median)\tratio\tgoal\tresult\n' | cat - "$rows" |
    awk -F '\t' '
        { for (i = 1; i <= NF; ++i) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) }
          if (NF > columns) columns = NF }
        END {
            for (r = 1; r <= NR; ++r) {
                line = ""
                for (i = 1; i <= columns; ++i)
                    line = line (i < columns ? sprintf("%-" width[i] "s | ", cell[r, i]) : cell[r, i])
                print line
                if (r == 1) { rule = line; gsub(/[^|]/, "-", rule); print rule }
            }
        }'
exit $status
