#!/usr/bin/env bash
# Writes docs/levels.md: the solver's table of the shipped levels, the human
# player model's table with a plot of its rates (gnuplot, installed with
# apt-get when missing), each level's timing windows and a small picture of
# each level's swing and crash maps (docs/levels/).
#
#   scripts/levels-page.sh [BUILD_DIR]      (default build; needs tidepool-solver and tidepool-content built)
#   HUMAN_RUNS=10 scripts/levels-page.sh    (fewer runs of the human model than the 40 of the page)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$here/build}")
content=$build/tools/tidepool-content/tidepool-content
solver=$build/tidepool-solver
out=$here/docs/levels
page=$here/docs/levels.md
runs=${HUMAN_RUNS:-40}
if ! command -v gnuplot > /dev/null; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends gnuplot-nox
fi
mkdir -p "$out"
rm -f "$out"/*.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The level table (map 0's records 20): level, -, theme, swing map, crash map.
"$content" --data "$build" level 0 | awk '$1 == "record" && $2 == "20:" { print $3, $5, $6, $7 }' > "$work/table"
[ "$(wc -l < "$work/table")" -eq 27 ] || { echo "levels-page.sh: the level table does not list 27 levels" >&2; exit 1; }

picture() {  # MAP NAME
    "$content" --data "$build" level-png "$1" "$work/$2" > /dev/null
    python3 "$here/scripts/shrink-png.py" "$work/$2" "$out/$2" 4
}

# The frame both plots share: levels across, percentages up.
axes() {  # PICTURE TITLE
    cat <<END
set terminal pngcairo size 900,380 font "DejaVu Sans,10"
set output "$out/$1"
set title "$2"
set xlabel "level"
set ylabel "% of runs"
set xrange [0.5:27.5]
set yrange [0:105]
set xtics 1
set grid ytics
set key outside right
END
}

# The human model's table, and its rates per level as a plot.
"$solver" human-table --runs "$runs" --sigma-ms 50 --markdown 2>/dev/null > "$work/human.md" || true
awk -F'|' '$2 ~ /^ *[0-9]+ *$/ { print $2, $3, $4, $6 }' "$work/human.md" > "$work/human.dat"
{ axes human-rates.png "The human model at sigma 50 ms, $runs runs a level, no unlocks"; cat <<END; } | gnuplot
plot "$work/human.dat" using 1:2 with linespoints lw 2 title "first try", \\
     "" using 1:3 with linespoints lw 2 title "passed in 3", \\
     "" using 1:4 with linespoints lw 2 title "three pearls"
END
# The same model with a steadier and a shakier hand: the first-try rate per
# level at sigma 30, 50 and 70 ms, to show the curve keeps its shape.
for sigma in 30 70; do
    "$solver" human-table --runs "$runs" --sigma-ms "$sigma" 2>/dev/null |
        awk '$1 == "level" { print $2, $8, $10 }' > "$work/human-$sigma.dat" || true
done
# One line a level: level, then first try and passed in 3 at 30, 50 and 70.
awk 'FILENAME ~ /human-30/ { a[$1] = $2 " " $3 } FILENAME ~ /human.dat/ { b[$1] = $2 " " $3 }
     FILENAME ~ /human-70/ && ($1 in a) && ($1 in b) { print $1, a[$1], b[$1], $2, $3 }' \
    "$work/human-30.dat" "$work/human.dat" "$work/human-70.dat" > "$work/sigmas.dat"
{ axes human-sigmas.png "First try at three hands: sigma 30, 50 and 70 ms, $runs runs a level, no unlocks"; cat <<END; } | gnuplot
plot "$work/sigmas.dat" using 1:2 with linespoints lw 2 title "sigma 30", \\
     "" using 1:4 with linespoints lw 2 title "sigma 50", \\
     "" using 1:6 with linespoints lw 2 title "sigma 70"
END
for level in $(seq 1 27); do
    "$solver" windows "$level" 2>/dev/null | grep -E '^(drop|take-off) ' > "$work/windows-$level" || true
done

{
    echo "# The levels"
    echo
    echo "Written by \`scripts/levels-page.sh\` from the built data; run it again after"
    echo "changing \`assets/levels/\`. The table is \`tidepool-solver table --markdown\`:"
    echo "each level played by the solver through the real game, without unlocks and"
    echo "with all of them (0x1FF). Grades are the saved ones: 2, 3 and 4 are one to"
    echo "three pearls, 5 the finale's ending; \"-\" not finished. States are the"
    echo "look-ahead frames the search ran, the time is both runs' wall time."
    echo
    "$solver" table --markdown 2>/dev/null || true
    echo
    echo "## The curve a person meets"
    echo
    echo "\`tidepool-solver human-table --runs $runs --sigma-ms 50 --markdown\`: each level"
    echo "played by the human player model from its swing stage, $runs runs of up to"
    echo "three attempts. The model aims as a practised player: before each drop and"
    echo "take-off it finds the frames that score, aims at the middle of the widest"
    echo "run of them and presses with a normally distributed error (sigma 50 ms),"
    echo "holding the key 60-120 ms. First try and three pearls count the first"
    echo "attempt; pearls are its mean (0 when it failed)."
    echo
    cat "$work/human.md"
    echo
    echo "![First try, passed in 3 and three pearls per level](levels/human-rates.png)"
    echo
    echo "The same model with a steadier and a shakier hand (sigma 30 and 70 ms):"
    echo "first try and passed in 3, in % of $runs runs."
    echo
    echo "| Level | σ30 first try | σ30 in 3 | σ50 first try | σ50 in 3 | σ70 first try | σ70 in 3 |"
    echo "|---:|---:|---:|---:|---:|---:|---:|"
    awk '{ printf "| %d | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7 }' "$work/sigmas.dat"
    echo
    echo "![First try per level at sigma 30, 50 and 70 ms](levels/human-sigmas.png)"
    echo
    echo "Under each level below, its timing windows (\`tidepool-solver windows N\`, one"
    echo "seeded attempt): for each drop and take-off, the narrowest and the median"
    echo "run of scoring frames in ms and the share of the frames tried that score."
    echo
    echo "The maps, a quarter of their size: the swing stage's above, the crash"
    echo "stage's below (a bonus level has its swing stage only)."
    echo
    while read -r level theme swing crash; do
        name=$(printf "%02d" "$level")
        picture "$swing" "$name-swing.png"
        echo "## Level $level"
        echo
        echo "Swing map $swing, crash map $crash, theme $theme."
        echo
        if [ -s "$work/windows-$level" ]; then
            echo '```'
            cat "$work/windows-$level"
            echo '```'
            echo
        fi
        echo "![Level $level, swing stage](levels/$name-swing.png)"
        if [ "$crash" != "$swing" ]; then
            picture "$crash" "$name-crash.png"
            echo
            echo "![Level $level, crash stage](levels/$name-crash.png)"
        fi
        echo
    done < "$work/table"
} > "$page"
echo "wrote $page and $(ls "$out" | wc -l) pictures ($(du -sk "$out" | cut -f1) KB)"
