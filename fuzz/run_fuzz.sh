#!/usr/bin/env bash
# Runs the image loader's fuzz target of a VORNISKA_FUZZ build for a while.
#   fuzz/run_fuzz.sh BUILD_DIR SECONDS [WORKERS]
# The seed corpus (every PNG flavour, the damaged files and the bombs of the tests' fixtures) is
# written afresh into BUILD_DIR/fuzz-seeds; what the fuzzer learns accumulates in
# BUILD_DIR/fuzz-corpus, so later runs start where earlier ones stopped. A finding is saved in
# BUILD_DIR/fuzz-findings/ and makes the run fail.
set -u
build=$(cd "${1:?build folder}" && pwd) || exit 1
seconds=${2:-60}
workers=${3:-1}
for program in fuzz_image_load make_png_samples; do
    if [ ! -x "$build/$program" ]; then
        echo "run_fuzz: $build/$program is missing; configure with -DVORNISKA_FUZZ=ON and build it" >&2
        exit 1
    fi
done
rm -rf "$build/fuzz-seeds"
mkdir -p "$build/fuzz-seeds" "$build/fuzz-corpus" "$build/fuzz-findings"
"$build/make_png_samples" "$build/fuzz-seeds" || exit 1
parallel=()
[ "$workers" -gt 1 ] && parallel=(-fork="$workers")
cd "$build" || exit 1
exec ./fuzz_image_load "${parallel[@]}" -max_total_time="$seconds" -malloc_limit_mb=128 \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix=fuzz-findings/ \
    fuzz-corpus fuzz-seeds
