# Sourced by the commands that run tests: installs what is missing, builds
# everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/, and sets the sanitizers' options (LeakSanitizer included).
# Leaves the build directory in $build.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"

build="$root/build-asan"
cmake -S "$root" -B "$build" -DWIPGAME_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j"$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
