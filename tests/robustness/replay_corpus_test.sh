#!/usr/bin/env bash
# The corpus replay over the fuzzer's seed corpus as the sample generator writes it: a line for
# every seed and nothing else, in name order, each with a verdict, a size and a pixel hash that
# agree with what the sample tables say of the file.
source "$(dirname "$0")/../lib/test_script.sh"
build=$(cd "${1:?build folder}" && pwd) || exit 1
MakeWorkFolder work
failed=0
# Mismatch MESSAGE...: a line that is not as it should be; the test goes on, and fails at its end.
Mismatch() {
    echo "FAIL: $*"
    failed=1
}

"$build/make_png_samples" "$work/seeds" || fail "make_png_samples failed"
"$build/replay_corpus" "$work/seeds" >"$work/replay" 2>"$work/said" ||
    fail "replay_corpus failed: $(cat "$work/said")"
[ -s "$work/said" ] && Mismatch "replay_corpus said: $(cat "$work/said")"
(cd "$work/seeds" && ls | LC_ALL=C sort) >"$work/names"
[ -s "$work/names" ] || Mismatch "the generator wrote no seeds"
cut -f1 "$work/replay" | diff "$work/names" - >/dev/null ||
    Mismatch "the lines are not the seeds in name order:" \
        "$(cut -f1 "$work/replay" | diff "$work/names" -)"

# Every line: name, then "loaded" with a size and a 16-digit hash, or a fault with 0 0 -.
awk -F'\t' '
    NF != 5 { print "not five fields: " $0; bad = 1; next }
    $2 == "loaded" && !($3 > 0 && $4 > 0 && length($5) == 16 && $5 ~ /^[0-9a-f]+$/) {
        print "bad image: " $0; bad = 1
    }
    $2 != "loaded" && !($2 ~ /^(missing|unreadable|notPng|damaged|tooLarge)$/ && $3 == 0 &&
        $4 == 0 && $5 == "-") {
        print "bad fault: " $0; bad = 1
    }
    END { exit bad }' "$work/replay" || Mismatch "malformed lines"

# Field FIELD of the line of seed NAME.
field() { awk -F'\t' -v name="$1.png" -v field="$2" '$1 == name { print $field }' "$work/replay"; }
expect() {
    local got
    got=$(awk -F'\t' -v name="$1.png" '$1 == name { print $2, $3, $4 }' "$work/replay")
    [ "$got" = "$2" ] || Mismatch "$1: '$got', expected '$2'"
}
expect sound "loaded 16 16"
expect rgba16 "loaded 9 7"
expect wideRgba8 "loaded 300 3"
expect empty "damaged 0 0"
expect jpeg "notPng 0 0"
expect imageDataCrc "damaged 0 0"
expect absurdSize "tooLarge 0 0"
# Damage the image survives gives the sound base's very pixels; other pictures give others.
for seed in textCrc everyAncillaryChunk transparencyKeyBeforePalette compressedTextBomb; do
    [ "$(field "$seed" 5)" = "$(field sound 5)" ] || Mismatch "$seed: not the sound file's pixels"
done
[ "$(field grey8 5)" != "$(field rgb8 5)" ] || Mismatch "two pictures with one hash"

[ "$failed" -eq 0 ] && echo "$(wc -l <"$work/names") seeds replayed"
exit "$failed"
