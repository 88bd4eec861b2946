#!/usr/bin/env bash
# bench/run.sh [DIR]: the scale benchmark. Times, side by side in one run, the
# median of RUNS (5) runs of kivo2vrml (VRML 1.0 and 2.0, VRML 1.0 with -a,
# and .glb without and with -a, output to /dev/null), the pair-scanner
# baseline and, when installed, assimp's X3D
# export, taking turns run by run, on every drawing of gen_drawing.py
# --suite (written into DIR, default /tmp/kivo-bench, when missing), with
# the peak memory from /usr/bin/time; then prints the ratios against the
# targets. Then the scale run: the LINE drawing at 1, 3 and 10 times its
# full size (up to 1 GB; lines-x3.dxf and lines-x10.dxf are written into DIR
# when missing), converted at default options, with wall time and peak
# memory against the single size; the growth must stay linear (10 times the
# drawing in at most 11 times the time and memory). The LINE and mixed
# drawings are also timed with CR LF line ends (lines-crlf.dxf and
# mixed-crlf.dxf, written from them into DIR when missing), against their LF
# time. Last, when librecad-data is installed, the corpus row: every drawing
# under /usr/share/librecad converted one process each, against the scanner.
#
#   KIVO_BUILD   build tree with kivo2vrml and bench/ (default build/bench, made
#                by cmake --preset bench && cmake --build --preset bench)
#   SCALE        0 leaves out the scale run (default 1)
#   CORPUS       0 leaves out the corpus row (default 1)
#   HOSTILE      0 leaves out the hostile -a row (default 1): the drawings of
#                tests/data/regress/makeBounds.py --hostile, timed once each,
#                with the seconds per megabyte and how each run ended
#   THREADS      0 leaves out the threads row (default 1): kivo2vrml -j 1, 2
#                and 8 on the four full drawings, VRML 1.0 and 2.0
#   RUNS         runs per measurement (default 5; the one-tenth drawings take
#                three times as many: a run of theirs lasts under a tenth of a
#                second, where the machine's noise of a few milliseconds
#                weighs ten times as much)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
dir=${1:-/tmp/kivo-bench}
build=${KIVO_BUILD:-$root/build/bench}
runs=${RUNS:-5}
kivo=$build/kivo2vrml
scanner=$build/bench/kivo_pair_scanner
reader=$build/bench/kivo_reader_bench
timer=/usr/bin/time

if [ ! -x "$kivo" ] || [ ! -x "$scanner" ] || [ ! -x "$reader" ]; then
    echo "no kivo2vrml or kivo_pair_scanner in $build: cmake --preset bench && cmake --build --preset bench" >&2
    exit 1
fi
if [ ! -x "$timer" ]; then
    echo "no $timer: apt-get install -y time" >&2
    exit 1
fi
assimp=$(command -v assimp || true)

drawings="lines mixed terrain mixed-binary"
for name in $drawings; do
    if [ ! -f "$dir/$name.dxf" ] || [ ! -f "$dir/$name-tenth.dxf" ]; then
        echo "writing the drawings into $dir" >&2
        python3 "$here/gen_drawing.py" --suite "$dir"
        break
    fi
done
# the CR LF copies: the same pairs, every line ended by a carriage return
# and a line feed, as 40 % of the real drawings in the corpus are
crlfDrawings="lines mixed"
for name in $crlfDrawings; do
    for size in "" "-tenth"; do
        if [ ! -f "$dir/$name-crlf$size.dxf" ]; then
            echo "writing $name-crlf$size.dxf into $dir" >&2
            sed 's/$/\r/' "$dir/$name$size.dxf" > "$dir/$name-crlf$size.dxf"
        fi
    done
done
drawings="$drawings lines-crlf mixed-crlf"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# runOnce KEY CMD...: runs the command once and appends its wall
# microseconds and peak resident KB to walls[KEY] and peaks[KEY], or marks
# KEY failed.
declare -A walls peaks failed
runOnce() {
    local key=$1 start end
    shift
    start=$(date +%s%N)
    if ! "$timer" -f %M -o "$scratch/peak" "$@" > /dev/null 2> "$scratch/err"; then
        failed[$key]=1
        return
    fi
    end=$(date +%s%N)
    walls[$key]="${walls[$key]:-} $(( (end - start) / 1000 ))"
    peaks[$key]="${peaks[$key]:-} $(tail -n 1 "$scratch/peak")"
}

# median KEY N: "seconds kilobytes" (medians of the N runs), or "fail"
median() {
    local key=$1 n=$2
    if [ -n "${failed[$key]:-}" ]; then
        echo fail
        return
    fi
    local wall peak
    wall=$(echo ${walls[$key]} | tr ' ' '\n' | sort -n | sed -n "$(( (n + 1) / 2 ))p")
    peak=$(echo ${peaks[$key]} | tr ' ' '\n' | sort -n | sed -n "$(( (n + 1) / 2 ))p")
    awk -v w="$wall" -v p="$peak" 'BEGIN { printf "%.3f %d\n", w / 1e6, p }'
}

# results[file:tool] = "seconds kilobytes", "fail" or "absent". The tools
# take turns run by run, so that a machine that slows down or speeds up
# for a while (other tenants, clock changes) does so for all of them.
declare -A results
tools="kivo kivo2 kivoa glb glba scanner assimp"
for name in $drawings; do
    for size in "" "-tenth"; do
        file="$dir/$name$size.dxf"
        key="$name$size"
        cat "$file" > /dev/null # a warm file cache for every tool
        # the pair scanner reads ASCII only: a binary drawing is judged
        # against the scan of its ASCII twin
        twin=${file/mixed-binary/mixed}
        n=$runs
        [ -z "$size" ] || n=$((3 * runs))
        for _ in $(seq "$n"); do
            runOnce "$key:kivo" "$kivo" "$file" -o /dev/null
            runOnce "$key:kivo2" "$kivo" "$file" -vrml2 -o /dev/null
            runOnce "$key:kivoa" "$kivo" "$file" -a -o /dev/null
            runOnce "$key:glb" "$kivo" "$file" -t glb -o /dev/null
            runOnce "$key:glba" "$kivo" "$file" -a -t glb -o /dev/null
            runOnce "$key:scanner" "$scanner" "$twin"
            if [ -n "$assimp" ] && [ -z "${failed[$key:assimp]:-}" ]; then
                runOnce "$key:assimp" "$assimp" export "$file" "$scratch/out.x3d" -jiv
            fi
        done
        for tool in $tools; do
            if [ "$tool" = assimp ] && [ -z "$assimp" ]; then
                results["$key:$tool"]=absent
            else
                results["$key:$tool"]=$(median "$key:$tool" "$n")
            fi
        done
    done
done

# the reader alone against the scanner on the LINE drawing
cat "$dir/lines.dxf" > /dev/null
for _ in $(seq "$runs"); do
    runOnce reader "$reader" "$dir/lines.dxf"
    runOnce readerScan "$scanner" "$dir/lines.dxf"
done
readerResult=$(median reader "$runs")
readerScan=$(median readerScan "$runs")

label() {
    case $1 in
    kivo) echo "kivo2vrml" ;;
    kivo2) echo "kivo2vrml -vrml2" ;;
    kivoa) echo "kivo2vrml -a" ;;
    glb) echo "kivo2vrml -t glb" ;;
    glba) echo "kivo2vrml -a -t glb" ;;
    scanner) echo "pair scanner" ;;
    assimp) echo "assimp export" ;;
    esac
}

echo "machine: $(nproc) cores; $runs runs each ($((3 * runs)) of the one-tenth drawings), medians; files in $dir"
echo
printf "%-24s %8s  %-18s %8s %8s %9s %9s\n" "drawing" "MB" "tool" "wall s" "MB/s" "peak MB" "peak/size"
for name in $drawings; do
    for size in "" "-tenth"; do
        file="$dir/$name$size.dxf"
        bytes=$(stat -c %s "$file")
        first=1
        for tool in $tools; do
            result=${results["$name$size:$tool"]}
            shown="$name$size.dxf"
            [ $first = 1 ] || shown=""
            if [ "$result" = fail ] || [ "$result" = absent ]; then
                printf "%-24s %8s  %-18s %8s\n" "$shown" "" "$(label $tool)" "$result"
            else
                read -r wall peak <<< "$result"
                awk -v s="$shown" -v b="$bytes" -v t="$(label $tool)" -v w="$wall" -v p="$peak" -v f="$first" 'BEGIN {
                    mb = b / 1e6
                    printf "%-24s %8s  %-18s %8.3f %8.1f %9.1f %9.2f\n", s, f == 1 ? sprintf("%.1f", mb) : "",
                           t, w, mb / w, p / 1024, p * 1024 / b }'
            fi
            first=0
        done
    done
done

# ratio A B: A's time over B's, or "-" when either is missing
ratio() {
    local a=$1 b=$2
    if [ "${a%% *}" = fail ] || [ "${a%% *}" = absent ] || [ "${b%% *}" = fail ] || [ "${b%% *}" = absent ]; then
        echo "-"
        return
    fi
    awk -v a="${a%% *}" -v b="${b%% *}" 'BEGIN { printf "%.2f", a / b }'
}
peakratio() {
    local a=$1 b=$2
    awk -v a="${a##* }" -v b="${b##* }" 'BEGIN { printf "%.2f", a / b }'
}

echo
echo "full-size drawings (targets: kivo/assimp <= 0.33, kivo/baseline <= 4, peak/size <= 3, growth <= 11)"
printf "%-16s %12s %12s %14s %14s %10s %12s %12s\n" "drawing" "kivo/assimp" "vrml2/assimp" "kivo/baseline" \
    "vrml2/baseline" "peak/size" "growth time" "growth peak"
for name in $drawings; do
    bytes=$(stat -c %s "$dir/$name.dxf")
    k=${results["$name:kivo"]}
    k2=${results["$name:kivo2"]}
    kt=${results["$name-tenth:kivo"]}
    peak=$(awk -v p="${k##* }" -v b="$bytes" 'BEGIN { printf "%.2f", p * 1024 / b }')
    printf "%-16s %12s %12s %14s %14s %10s %12s %12s\n" "$name" \
        "$(ratio "$k" "${results["$name:assimp"]}")" "$(ratio "$k2" "${results["$name:assimp"]}")" \
        "$(ratio "$k" "${results["$name:scanner"]}")" "$(ratio "$k2" "${results["$name:scanner"]}")" \
        "$peak" "$(ratio "$k" "$kt")" "$(peakratio "$k" "$kt")"
done

echo
echo "-a against the default run (target: <= 1.5 where the drawing has nothing more to draw: lines, terrain)"
printf "%-20s %10s %10s\n" "drawing" "full size" "one tenth"
for name in $drawings; do
    printf "%-20s %10s %10s\n" "$name" "$(ratio "${results["$name:kivoa"]}" "${results["$name:kivo"]}")" \
        "$(ratio "${results["$name-tenth:kivoa"]}" "${results["$name-tenth:kivo"]}")"
done

echo
echo ".glb against VRML 1.0, the same options (target: <= 1.0)"
printf "%-20s %10s %10s %12s %12s\n" "drawing" "full size" "one tenth" "-a full" "-a one tenth"
for name in $drawings; do
    printf "%-20s %10s %10s %12s %12s\n" "$name" "$(ratio "${results["$name:glb"]}" "${results["$name:kivo"]}")" \
        "$(ratio "${results["$name-tenth:glb"]}" "${results["$name-tenth:kivo"]}")" \
        "$(ratio "${results["$name:glba"]}" "${results["$name:kivoa"]}")" \
        "$(ratio "${results["$name-tenth:glba"]}" "${results["$name-tenth:kivoa"]}")"
done

echo
echo "CR LF line ends against LF (target: kivo2vrml <= 1.1)"
printf "%-20s %12s %12s %14s %14s\n" "drawing" "kivo" "kivo one tenth" "scanner" "scanner tenth"
for name in $crlfDrawings; do
    printf "%-20s %12s %12s %14s %14s\n" "$name" \
        "$(ratio "${results["$name-crlf:kivo"]}" "${results["$name:kivo"]}")" \
        "$(ratio "${results["$name-crlf-tenth:kivo"]}" "${results["$name-tenth:kivo"]}")" \
        "$(ratio "${results["$name-crlf:scanner"]}" "${results["$name:scanner"]}")" \
        "$(ratio "${results["$name-crlf-tenth:scanner"]}" "${results["$name-tenth:scanner"]}")"
done

echo
echo "reader alone on lines.dxf (target: kivo_reader_bench/baseline <= 1.4)"
printf "%-20s %8s  %-20s %8s  %8s\n" "kivo_reader_bench" "${readerResult%% *}" "pair scanner" "${readerScan%% *}" \
    "$(ratio "$readerResult" "$readerScan")"

# the threads row: -j 1, 2 and 8 on the four full drawings, taking turns
if [ "${THREADS:-1}" != 0 ]; then
    threadCounts="1 2 8"
    for name in lines mixed terrain mixed-binary; do
        file="$dir/$name.dxf"
        cat "$file" > /dev/null
        for _ in $(seq "$runs"); do
            for j in $threadCounts; do
                runOnce "$name:j$j" "$kivo" "$file" -j "$j" -o /dev/null
                runOnce "$name:j$j:2" "$kivo" "$file" -vrml2 -j "$j" -o /dev/null
            done
        done
    done
    echo
    echo "threads: -j 1, 2, 8 (wall s, medians; target: -j 2 no slower than -j 1); load $(cut -d' ' -f1-3 /proc/loadavg)"
    printf "%-16s %-8s %8s %8s %8s %10s %10s %9s %9s\n" "drawing" "format" "-j 1" "-j 2" "-j 8" "j2/j1" "j8/j1" \
        "peak j1" "peak j8"
    for name in lines mixed terrain mixed-binary; do
        for suffix in "" ":2"; do
            r1=$(median "$name:j1$suffix" "$runs")
            r2=$(median "$name:j2$suffix" "$runs")
            r8=$(median "$name:j8$suffix" "$runs")
            printf "%-16s %-8s %8s %8s %8s %10s %10s %9s %9s\n" "$name" "$([ -z "$suffix" ] && echo vrml1 || echo vrml2)" \
                "${r1%% *}" "${r2%% *}" "${r8%% *}" "$(ratio "$r2" "$r1")" "$(ratio "$r8" "$r1")" \
                "$(awk -v p="${r1##* }" 'BEGIN { printf "%.1f", p / 1024 }')" \
                "$(awk -v p="${r8##* }" 'BEGIN { printf "%.1f", p / 1024 }')"
        done
    done
fi

# the scale run: 1, 3 and 10 times the LINE drawing
if [ "${SCALE:-1}" != 0 ]; then
    for times in 3 10; do
        if [ ! -f "$dir/lines-x$times.dxf" ]; then
            echo "writing lines-x$times.dxf into $dir" >&2
            python3 "$here/gen_drawing.py" --suite "$dir" --only lines --times "$times"
        fi
    done
    for _ in $(seq "$runs"); do
        for scale in 1 3 10; do
            file="$dir/lines-x$scale.dxf"
            [ "$scale" != 1 ] || file="$dir/lines.dxf"
            cat "$file" > /dev/null
            runOnce "scale$scale" "$kivo" "$file" -o /dev/null
        done
    done
    echo
    echo "scale run: the LINE drawing at 1, 3 and 10 times, default options (target: growth <= 11 at 10 times)"
    printf "%-18s %8s %8s %9s %12s %12s\n" "drawing" "MB" "wall s" "peak MB" "time growth" "peak growth"
    single=$(median scale1 "$runs")
    for scale in 1 3 10; do
        file="$dir/lines-x$scale.dxf"
        [ "$scale" != 1 ] || file="$dir/lines.dxf"
        result=$(median "scale$scale" "$runs")
        if [ "$result" = fail ]; then
            printf "%-18s %8s %8s\n" "$(basename "$file")" "" "fail"
            continue
        fi
        read -r wall peak <<< "$result"
        awk -v n="$(basename "$file")" -v b="$(stat -L -c %s "$file")" -v w="$wall" -v p="$peak" \
            -v w1="${single%% *}" -v p1="${single##* }" 'BEGIN {
            printf "%-18s %8.1f %8.3f %9.1f %12.2f %12.2f\n", n, b / 1e6, w, p / 1024, w / w1, p / p1 }'
    done
fi

# the corpus row: the real drawings of librecad-data, each converted by its
# own process (as a user converts them), against the scanner on each
corpus=/usr/share/librecad
if [ "${CORPUS:-1}" != 0 ] && [ -d "$corpus" ]; then
    find "$corpus" -iname '*.dxf' -type f | sort > "$scratch/corpus"
    # runCorpus KEY TOOL...: the wall microseconds of TOOL on every drawing,
    # one after the other, appended to walls[KEY]; a drawing that fails
    # counts with its time (the corpus holds a few broken ones)
    runCorpus() {
        local key=$1 start end file
        shift
        start=$(date +%s%N)
        while read -r file; do
            "$@" "$file" > /dev/null 2>&1 || true
        done < "$scratch/corpus"
        end=$(date +%s%N)
        walls[$key]="${walls[$key]:-} $(( (end - start) / 1000 ))"
        peaks[$key]="${peaks[$key]:-} 0"
    }
    xargs -d '\n' cat < "$scratch/corpus" > /dev/null
    for _ in $(seq "$runs"); do
        runCorpus corpusKivo "$kivo" -o /dev/null
        runCorpus corpusScan "$scanner"
    done
    count=$(wc -l < "$scratch/corpus")
    bytes=$(xargs -d '\n' stat -c %s < "$scratch/corpus" | awk '{ s += $1 } END { print s }')
    crlf=$(xargs -d '\n' grep -lU $'\r$' < "$scratch/corpus" | wc -l)
    kivoCorpus=$(median corpusKivo "$runs")
    scanCorpus=$(median corpusScan "$runs")
    echo
    echo "corpus row: the $count drawings of $corpus ($crlf of them with CR LF line ends), one process each"
    printf "%-20s %8s %10s %10s\n" "tool" "MB" "wall s" "MB/s"
    for row in "kivo2vrml:$kivoCorpus" "pair scanner:$scanCorpus"; do
        awk -v t="${row%%:*}" -v b="$bytes" -v w="${row#*:}" 'BEGIN {
            split(w, f, " "); printf "%-20s %8.1f %10.3f %10.1f\n", t, b / 1e6, f[1], b / 1e6 / f[1] }'
    done
    echo "kivo / pair scanner on the corpus: $(ratio "$kivoCorpus" "$scanCorpus")"
fi

# the hostile -a row: drawings whose work once grew faster than their size
# (tests/data/regress/makeBounds.py --hostile): each must convert, or stop
# with the message of the limit it passed, in time in proportion to its size
if [ "${HOSTILE:-1}" != 0 ]; then
    for name in splines splines300 cubics hatch-spline pattern plate star; do
        if [ ! -f "$dir/hostile-$name.dxf" ]; then
            echo "writing the hostile drawings into $dir" >&2
            python3 "$root/tests/data/regress/makeBounds.py" --hostile "$dir"
            break
        fi
    done
    echo
    echo "hostile -a row (20 and 300 splines of degree 31, 300 cubic splines of 2000 control points, a HATCH spline edge of 100000 control points, a pattern of 20000 families over 20000 edges, a plate of 100000 holes, a self-crossing boundary of 3001 points)"
    printf "%-22s %8s %8s %9s %10s %s\n" "drawing" "MB" "wall s" "peak MB" "s per MB" "outcome"
    for name in splines splines300 cubics hatch-spline pattern plate star; do
        file="$dir/hostile-$name.dxf"
        # a run that stops at a limit counts as well: its time is the point
        "$timer" -f "%e %M" -o "$scratch/hostile-time" "$kivo" -a "$file" -o /dev/null 2> "$scratch/hostile-err" &&
            outcome=converted || outcome=$(head -n 1 "$scratch/hostile-err")
        read -r wall peak < <(tail -n 1 "$scratch/hostile-time")
        awk -v n="$(basename "$file")" -v b="$(stat -L -c %s "$file")" -v w="$wall" -v p="$peak" -v o="$outcome" 'BEGIN {
            printf "%-22s %8.2f %8.2f %9.1f %10.3f %s\n", n, b / 1e6, w, p / 1024, w / (b / 1e6), o }'
    done
fi
