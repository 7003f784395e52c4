#!/usr/bin/env bash
# scripts/build called again on a tree with nothing changed configures nothing afresh and rebuilds
# nothing, however the compiler is named (the script's own choice, CXX, an argument); a tree whose
# compiler does change is configured afresh. A copy of the script builds a small project of its own
# in a temporary folder, so the tree this runs in is left alone. Exits 77 (skipped) without CMake or
# clang.
#
# Its cost is CMake's configure of fresh trees (the compiler's checks; the project is C++ only, as the
# script compares the C++ compiler): the checks are shared out among four shares, the first argument (1
# to 4; none: all), each configuring one tree afresh.
set -uo pipefail
share=${1:-all}
in_share() { [ "$share" = all ] || [ "$share" = "$1" ]; }
here=$(cd "$(dirname "$0")/../.." && pwd)
command -v cmake >/dev/null && command -v clang++ >/dev/null && command -v clang >/dev/null || exit 77

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/project/scripts"
cp "$here/scripts/build" "$work/project/scripts/build"
cat >"$work/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(buildagain CXX)
add_executable(hello hello.cpp)
CMAKE
echo 'int main() { return 0; }' >"$work/project/hello.cpp"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs the copied script with the environment's assignments $1 (blank-separated, may be empty) and
# the rest as its arguments (the tree first); its output in $work/out.
build() {
  local environment=$1
  shift
  # shellcheck disable=SC2086
  (cd "$work/project" && env $environment scripts/build "$@") >"$work/out" 2>&1 ||
    { cat "$work/out"; fail "$environment scripts/build $* failed"; }
}

# Whether the last call configured the tree afresh or built a step.
configured_afresh() { grep -q "configuring it afresh" "$work/out"; }
built_a_step() { grep -Eq "Building|Linking" "$work/out"; }

# When the generator's build file was last written.
generated_at() { stat -c %y "$1/build.ninja" 2>/dev/null || stat -c %y "$1/Makefile"; }

# name | environment | arguments
cases=(
  "the script's compiler||"
  "CXX named|CC=clang CXX=clang++|"
  "an argument||-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++"
)
n=0
for row in "${cases[@]}"; do
  IFS='|' read -r name environment arguments <<<"$row"
  n=$((n + 1))
  in_share "$n" || continue
  tree="$work/tree$n"
  for call in 1 2 3; do
    # shellcheck disable=SC2086
    build "$environment" "$tree" $arguments
    if [ "$call" = 1 ]; then
      built_a_step || fail "$name: the first call built nothing"
      # A fresh configure would take this marker with the tree's CMakeFiles.
      touch "$tree/CMakeFiles/buildagain.marker"
      generated=$(generated_at "$tree")
    else
      configured_afresh && fail "$name: call $call configured the tree afresh"
      [ -f "$tree/CMakeFiles/buildagain.marker" ] || fail "$name: call $call made the tree's CMakeFiles anew"
      built_a_step && { cat "$work/out"; fail "$name: call $call rebuilt a step"; }
      # Nothing changed: no configure and no generate, which would write the build files anew.
      [ "$(generated_at "$tree")" = "$generated" ] || fail "$name: call $call configured and generated the tree again"
    fi
  done
done

# The first row's tree, once more (the first share): called with another argument it is configured
# with it (not afresh); a changed CMakeLists.txt is configured again by the build step.
if in_share 1; then
  tree="$work/tree1"
  build "" "$tree" -DBUILDAGAIN_OPTION=on
  grep -q "^BUILDAGAIN_OPTION:.*=on$" "$tree/CMakeCache.txt" || fail "another argument: the tree was not configured with it"
  configured_afresh && fail "another argument: the tree was configured afresh"
  echo 'add_executable(again hello.cpp)' >>"$work/project/CMakeLists.txt"
  build "" "$tree" -DBUILDAGAIN_OPTION=on
  grep -q "again" "$work/out" || { cat "$work/out"; fail "a changed CMakeLists.txt: its new target was not built"; }
fi

# Another compiler (the fourth share): a tree that clang++ configured, as its cache says (the two
# lines the script reads of it), is configured afresh with g++, its CMakeFiles made anew.
if in_share 4 && command -v g++ >/dev/null && command -v gcc >/dev/null; then
  tree="$work/other"
  mkdir -p "$tree/CMakeFiles"
  generator=Ninja
  command -v ninja >/dev/null || generator="Unix Makefiles"
  printf '%s\n' "CMAKE_GENERATOR:INTERNAL=$generator" "CMAKE_CXX_COMPILER:FILEPATH=$(command -v clang++)" \
    >"$tree/CMakeCache.txt"
  touch "$tree/CMakeFiles/buildagain.marker"
  build "CC=gcc CXX=g++" "$tree"
  configured_afresh || fail "another compiler: the tree was not configured afresh"
  [ -f "$tree/CMakeFiles/buildagain.marker" ] && fail "another compiler: the tree's CMakeFiles were kept"
  grep -Eq "^CMAKE_CXX_COMPILER:[A-Z]+=.*g\+\+$" "$tree/CMakeCache.txt" || fail "another compiler: the cache holds $(grep '^CMAKE_CXX_COMPILER:' "$tree/CMakeCache.txt")"
  built_a_step || fail "another compiler: nothing was built"
fi

[ "$failures" = 0 ] && echo "scripts/build leaves a tree with nothing changed as it is"
exit $((failures > 0))
