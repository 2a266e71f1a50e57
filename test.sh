#!/usr/bin/env bash
# Builds everything, with warnings as errors, and runs every test suite (build/, g++). For a
# shorter clean build the objects carry line-only debug information (backtraces and sanitizer
# reports keep their lines), the libraries and suites compile in batches of sources (a unity build)
# and everything is optimised lightly (-O1: the benchmarks only run once here, for no figures).
# With --asan first: the same suite plus the fuzz corpora in a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/, no benchmarks).
# With --tsan first: only the shell library, the one with a thread of its own, and its suites, in a
# clang build with ThreadSanitizer (build-tsan/). Other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
# ccache (where installed) keeps its cache under the user's cache folder, which outlives this
# checkout wherever the machine is kept, so the next run (or a CI clone) starts warm.
if command -v ccache >/dev/null; then
  export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/ccache}"
fi
targets=()
labels=()
common=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELSIM_DEBUG_INFO=lines
        -DQELSIM_BUILD_TESTS=ON -DQELSIM_WERROR=ON -DQELSIM_UNITY_BUILD=ON -DQELSIM_OPTIMISATION=light)
if [[ ${1:-} == --asan ]]; then
  shift
  dir=build-asan
  cmake -S . -B "$dir" "${common[@]}" -DCMAKE_CXX_COMPILER=clang++ -DQELSIM_BUILD_BENCH=OFF \
    -DQELSIM_SANITIZE=ON -DQELSIM_BUILD_FUZZ=ON
elif [[ ${1:-} == --tsan ]]; then
  shift
  dir=build-tsan
  cmake -S . -B "$dir" "${common[@]}" -DCMAKE_CXX_COMPILER=clang++ -DQELSIM_BUILD_BENCH=OFF \
    -DQELSIM_THREAD_SANITIZER=ON
  targets=(--target cx_shell_tests)
  labels=(-L controls/shell)
else
  dir=build
  cmake -S . -B "$dir" "${common[@]}" -DQELSIM_BUILD_BENCH=ON
fi
# As many jobs as the cores this run may use (nproc honours an affinity mask; ninja's default
# adds more jobs than cores, which on a small machine only adds memory pressure).
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
cd "$dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "${labels[@]}" "$@"
