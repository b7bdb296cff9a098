#!/usr/bin/env bash
# The fuzzer's seed corpus through the loader of another build (the Windows one under Wine, the
# page's under node), beside the Linux build's: every seed must get the same verdict, size and
# pixel hash, since every build decodes with the same libpng and zlib.
#   corpus_on_every_build.sh LINUX-BUILD COMMAND...   (COMMAND runs that build's replay_corpus)
source "$(dirname "$0")/../lib/test_script.sh"
linuxBuild=${1:?Linux build folder}
shift
[ -x "$linuxBuild/make_png_samples" ] && [ -x "$linuxBuild/replay_corpus" ] ||
    fail "no Linux build of make_png_samples and replay_corpus in $linuxBuild"
MakeWorkFolder work
cd "$work" || fail "cannot enter $work"
"$linuxBuild/make_png_samples" seeds || fail "the sample generator failed"
"$linuxBuild/replay_corpus" seeds >linux.txt || fail "the Linux replay failed"
# Windows' console writes CR LF line ends; the lines themselves must be the same.
"$@" seeds | tr -d '\r' >other.txt || fail "the other build's replay failed"
[ -s linux.txt ] || fail "the Linux replay printed nothing"
diff linux.txt other.txt >differences.txt ||
    fail "verdicts differ (< Linux, > other build):$(printf '\n')$(head -n 20 differences.txt)"
echo "the same verdicts and pixels for $(wc -l <linux.txt) seeds"
