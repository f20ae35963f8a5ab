#!/usr/bin/env bash
# Opens form descriptions in Qt Designer with the layer's plugin, so that Designer makes the
# layer's classes and shows their settings: tools/designer.sh forms/Unit2.ui
# Debian keeps Designer in Qt's own bin folder, off the PATH. The plugin comes from the build
# that tools/run.sh and tools/test.sh make; it is built here when it is missing.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
if ! compgen -G "$repo/build/designer/*zemlo_designer*" >/dev/null; then
    (cd "$repo" && tools/setup.sh && cmake --preset release --log-level=NOTICE >/dev/null &&
        cmake --build --preset release --target zemlo_designer)
fi
bins=$(qtpaths6 --query QT_INSTALL_BINS)
QT_PLUGIN_PATH=$repo/build${QT_PLUGIN_PATH:+:$QT_PLUGIN_PATH} exec "$bins/designer" "$@"
