#!/bin/sh
# Every picture README.md shows exists, and the README shows the settings page
# in English and in Chinese as two different pictures (a picture "in Chinese"
# that equals the English one shows no Chinese text).
# Usage: readme_pictures.sh <source folder>
set -eu
root=$1
status=0
for p in $(grep -o '](docs/[^)]*\.png)' "$root/README.md" | sed 's/^](//; s/)$//' | sort -u); do
    [ -s "$root/$p" ] || { echo "FAIL: README shows $p, which is missing"; status=1; }
done
for lang in en zh; do
    grep -q "](docs/settings-$lang.png)" "$root/README.md" || { echo "FAIL: README does not show docs/settings-$lang.png"; status=1; }
done
if cmp -s "$root/docs/settings-en.png" "$root/docs/settings-zh.png"; then
    echo "FAIL: docs/settings-en.png and docs/settings-zh.png are the same picture"
    status=1
fi
exit $status
