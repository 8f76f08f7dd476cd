# Sourced by the commands that run tests: installs what is missing and builds
# the game and its tests with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (the CMake preset "asan").
# Leaves the repository root in $root and the build directory in $build. The
# tests' environment (null audio, the sanitizers' options and suppressions) is
# set by CTest; build-asan/tests/environment.sh has it for running a test
# program by hand.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh" test

build="$root/build-asan"
(cd "$root" && cmake --preset asan >/dev/null && cmake --build --preset asan -j"$(nproc)")
