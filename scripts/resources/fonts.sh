#!/usr/bin/env bash
# Copies the six font files from the npm packages vazirmatn and manrope under the names the
# programs ask for, with the SIL Open Font Licence of each family beside them.
#   "yekan" slot: Vazirmatn FD (Persian digits), regular and bold
#   "arad" slot:  Vazirmatn RD FD (round dots, Persian digits), regular and bold
#   Latin face:   Manrope, regular and bold (OpenType CFF outlines)
# Usage: cd scripts/resources && npm ci && ./fonts.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
modules="$here/node_modules"
out="$here/../../resources"

vazir="$modules/vazirmatn"
cp "$vazir/misc/Farsi-Digits/fonts/ttf/Vazirmatn-FD-Regular.ttf" "$out/iranyekanwebregularfanum.ttf"
cp "$vazir/misc/Farsi-Digits/fonts/ttf/Vazirmatn-FD-Bold.ttf" "$out/iranyekanwebboldfanum.ttf"
cp "$vazir/Round-Dots/misc/Farsi-Digits/fonts/ttf/Vazirmatn-RD-FD-Regular.ttf" "$out/arad_regular.ttf"
cp "$vazir/Round-Dots/misc/Farsi-Digits/fonts/ttf/Vazirmatn-RD-FD-Bold.ttf" "$out/arad_bold.ttf"
cp "$vazir/OFL.txt" "$out/OFL-Vazirmatn.txt"

# The package ships only web and OpenType files; the content, not the extension, decides how
# the font is read.
cp "$modules/manrope/complete/manrope-regular.otf" "$out/manrope_regular.ttf"
cp "$modules/manrope/complete/manrope-bold.otf" "$out/manrope_bold.ttf"
# The manrope package carries no licence file; Manrope is published under the OFL 1.1 with this
# copyright line (as in the fonts' own name tables).
{
  echo "Copyright 2018 The Manrope Project Authors (https://github.com/sharanda/manrope)"
  echo
  sed -n '/^This Font Software is licensed/,$p' "$vazir/OFL.txt"
} > "$out/OFL-Manrope.txt"
echo "fonts.sh: six fonts and two licences written to resources/"
