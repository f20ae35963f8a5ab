#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (Core, Gui, Widgets, Test; the windows, offscreen and minimal
# platform plugins; Fusion) from Debian's qt6-base source package of the same version as the
# host Qt, whose tools (moc, rcc, uic) the cross build uses. Installs it into a cache folder
# outside the repository, keyed by that version, and reuses it when it is there. Prints the
# folder on its last line.
#   JOBS=N  parallel compile jobs (default: the number of processors, at most 8)
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"

version="$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null || true)"
if [ -z "$version" ]; then
    echo "qt6-base-dev is not installed: the cross build needs the host Qt's tools." >&2
    exit 1
fi
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zemlo"
prefix="$cache/qt-$version-mingw-w64-x86_64"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
jobs="${JOBS:-$(nproc)}"
[ "$jobs" -gt 8 ] && jobs=8

echo "Building Qt $version for Windows into $prefix (about 3 minutes on 8 cores, 10 on 2)" >&2
mkdir -p "$cache"
work="$(mktemp -d "$cache/qt-build.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# A private apt configuration with deb-src entries made from this machine's own apt sources, so
# that neither the system's apt configuration changes nor any host name is written down here.
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$apt_dir/prefs"
# shellcheck disable=SC2016 # apt fills in the $(...) fields itself
apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' |
    sort -u | sed 's/^/deb-src /' >"$apt_dir/sources.list"
if [ ! -s "$apt_dir/sources.list" ]; then
    echo "No apt sources found on this machine to fetch qt6-base's source from." >&2
    exit 1
fi
apt_opts=(
    -o "Dir::Etc::sourcelist=$apt_dir/sources.list"
    -o "Dir::Etc::sourceparts=$apt_dir/parts"
    -o "Dir::Etc::preferencesparts=$apt_dir/prefs"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=$(id -un)"
)
apt-get "${apt_opts[@]}" -qq update
(cd "$work" && apt-get "${apt_opts[@]}" -qq source "qt6-base=$version" >/dev/null)
src="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)"

# What was learned building it: Debian's host Qt keeps its CMake files under the multiarch
# folder; the windows plugin does not link with DirectWrite 3 while Direct2D is off, and
# Debian's source lacks the tablet header the plugin needs for tablet events.
mkdir -p "$work/build"
cd "$work/build"
"$src/configure" \
    -prefix "$prefix.partial" \
    -release -shared -opensource -confirm-license \
    -xplatform win32-g++ \
    -qt-host-path /usr \
    -nomake examples -nomake tests \
    -no-opengl -no-dbus -no-icu -no-glib -no-fontconfig \
    -no-feature-network -no-feature-sql -no-feature-printsupport \
    -no-feature-vulkan \
    -no-feature-direct2d -no-feature-directwrite3 -no-feature-tabletevent \
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre \
    -- \
    -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    >"$work/configure.log" 2>&1 || { tail -n 60 "$work/configure.log" >&2; exit 1; }
cmake --build . --parallel "$jobs" >"$work/build.log" 2>&1 || { grep -B2 -A20 -m3 'FAILED\|error:' "$work/build.log" >&2; exit 1; }
rm -rf "$prefix.partial"
cmake --install . --strip >"$work/install.log" 2>&1
rm -rf "$prefix"
mv "$prefix.partial" "$prefix"
touch "$prefix/.complete"
echo "$prefix"
