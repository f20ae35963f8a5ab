#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite in two halves: the
# Release build's whole suite, then the in-process tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer (any report aborts its test). Both halves run whatever the first
# gives; the end says how each went, and the exit status is non-zero if either failed.
set -u
cd "$(dirname "$0")/.." || exit
tools/setup.sh || exit
# As many tests at once as the machine has processors, unless CTEST_PARALLEL_LEVEL says otherwise.
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

# Configures, builds and tests one half; `failed` names the step that failed, if one did.
half() {
    local configure=$1 tests=$2
    failed=
    # Only warnings and errors of the configure step; its status lines are the same every time.
    cmake --preset "$configure" --log-level=NOTICE >/dev/null || { failed=configure; return; }
    cmake --build --preset "$configure" || { failed=build; return; }
    ctest --preset "$tests" || failed=tests
}

status=0
summary=()
for pair in "release all" "asan asan"; do
    read -r configure tests <<<"$pair"
    echo "== $configure: build and ctest --preset $tests"
    start=$SECONDS
    half "$configure" "$tests"
    took="$((SECONDS - start)) s"
    if [ -n "$failed" ]; then
        summary+=("$configure: FAILED at the $failed step ($took)")
        status=1
    else
        summary+=("$configure: passed ($took)")
    fi
done
echo "== result"
printf '%s\n' "${summary[@]}"
exit "$status"
