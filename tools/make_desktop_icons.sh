#!/usr/bin/env bash
# Makes the desktop's icons (dist/icons/hicolor/<size>/apps/orvano-manager.png) from the
# program's own picture, the resource MAINICON, at the sizes desktops look for. The 32-pixel
# picture is scaled by whole pixels (no smoothing), as the old platform showed icons.
# usage: tools/make_desktop_icons.sh   (needs ImageMagick's convert; run it when MAINICON changes)
set -euo pipefail
cd "$(dirname "$0")/.."
for n in 16 22 24 32 48 64 128 256; do
  dir=dist/icons/hicolor/${n}x${n}/apps
  mkdir -p "$dir"
  convert src/app/res/MAINICON.png -filter point -resize "${n}x${n}" \
    -define png:exclude-chunks=date,time "PNG32:$dir/orvano-manager.png"
done
echo "tools/make_desktop_icons.sh: icons in dist/icons/hicolor"
