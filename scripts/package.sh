#!/usr/bin/env bash
# Builds the game optimised, with Debian's hardening flags, and makes a Debian
# package of it in out/ with CPack. The desktop entry, the AppStream metadata
# and the manual page go through their validators, the package through
# lintian; any complaint that counts stops the script with an error.
#   scripts/package.sh          build, package, check
#   scripts/package.sh --try    also install the package with dpkg -i, start
#                               the installed game from / on a virtual display,
#                               and remove the package again
#   scripts/package.sh --no-cross
#                               leave out the check that recordings replay on
#                               arm64 (scripts/cross-replay.sh arm64), which
#                               otherwise runs first: it takes minutes and
#                               downloads Debian's arm64 libraries once
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
try="" cross=1
for option in "$@"; do
  case "$option" in
    --try) try=1 ;;
    --no-cross) cross="" ;;
    *) echo "package.sh: unknown option '$option' (use --try, --no-cross or nothing)" >&2; exit 2 ;;
  esac
done
# A package goes out only if a player's recording made on one architecture
# replays on the other; this check is too long for the test command.
if [ -n "$cross" ]; then
  "$root/scripts/cross-replay.sh" arm64 || {
    echo "package.sh: recordings do not replay alike on arm64 (scripts/cross-replay.sh arm64 said so above)" >&2
    exit 1
  }
fi
"$root/scripts/deps.sh" package

build="$root/build-package"
out="$root/out"
# The flags Debian builds its own packages with, hardening all on: fortified
# library calls, stack protection, position-independent code, read-only
# relocations bound at start-up.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
# Given on every run: an existing build folder would keep its first flags.
# The package's game must not fall back on this source tree.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DWIPGAME_TESTS=OFF -DWIPGAME_SANITIZE=OFF -DWIPGAME_SOURCE_TREE_DATA=OFF -DWIPGAME_COMPRESS_DOCS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target wipgame wipgame_icons wipgame_docs
mkdir -p "$out"
rm -f "$out"/wipgame_*.deb
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/wipgame_*.deb)

# The installed files, unpacked from the package itself.
staged=$(mktemp -d)
trap 'rm -rf "$staged"' EXIT
dpkg-deb -x "$deb" "$staged"
echo "checking the desktop entry, the metadata and the manual page"
desktop=$(ls "$staged"/usr/share/applications/*.desktop)
complaints=$(desktop-file-validate "$desktop" 2>&1) || { echo "$complaints" >&2; exit 1; }
[ -z "$complaints" ] || { echo "$complaints" >&2; exit 1; }
appstreamcli validate --no-net "$staged"/usr/share/metainfo/*.metainfo.xml
man_warnings=$( (MANWIDTH=80 man --warnings -l "$staged"/usr/share/man/man6/wipgame.6* >/dev/null) 2>&1)
[ -z "$man_warnings" ] || { echo "$man_warnings" >&2; exit 1; }

echo "lintian $(basename "$deb")"
lintian --fail-on error --info "$deb"

dpkg-deb --field "$deb" Package Version Section Depends
echo "package: $deb"

[ -n "$try" ] || exit 0
# Installed like any package, then started from the root folder as a player
# would start it from the desktop menu: it must find its installed data.
was_installed=$(dpkg-query -W -f='${Status}' wipgame 2>/dev/null || true)
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" dpkg -i "$deb"
remove() { [ "$was_installed" = "install ok installed" ] || "${as_root[@]}" dpkg -r wipgame >/dev/null; }
trap 'remove; rm -rf "$staged"' EXIT
where=$(cd / && /usr/games/wipgame --print-datadir)
echo "installed game's data folder: $where"
[ "$where" = /usr/share/games/wipgame ] || { echo "package.sh: expected /usr/share/games/wipgame" >&2; exit 1; }
run=$(mktemp -d)
# The main menu opened with Tab, and shots of it for a few seconds.
printf '%s\n' key Tab shots menu 12 0.3 >"$run/steps_to_run"
"$root/tests/app/play_on_private_display.sh" /usr/games/wipgame / "$run" "$root/tests/app/steps.sh"
cp "$run/menu_11.png" "$out/installed-menu.png"
echo "standard output: $(cat "$run/stdout")"
echo "standard error: $(cat "$run/stderr")"
echo "exit code: $(cat "$run/rc")"
ok=1
[ -s "$run/stdout" ] && ok=""
[ -s "$run/stderr" ] && ok=""
[ "$(cat "$run/rc")" = 0 ] || ok=""
rm -rf "$run"
[ -n "$ok" ] || { echo "package.sh: the installed game did not run cleanly" >&2; exit 1; }
echo "the installed game ran from /; its main menu is saved in $out/installed-menu.png"
