#!/usr/bin/env bash
# Synthesises the four chimes with sox: mono, 44.1 kHz, 16-bit, peak-normalised to -1 dBFS.
#   rate_chime.wav        a single bright bell tone with a quick upper grace note (a price moved)
#   rate_batch_chime.wav  a quick rising three-note arpeggio (several prices moved)
#   news_chime.wav        two soft falling bell tones (an announcement)
#   prayer_chime.wav      a slow, calm low bell chord (a prayer time), longer than the others
# Usage: scripts/resources/sounds.sh   (needs sox, Debian package sox)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/../../resources"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fmt=(-r 44100 -b 16 -c 1)
# Repeatable runs: the dither noise comes from a fixed seed, so unchanged chimes stay byte-equal.
sox() { command sox -R "$@"; }

calc() { awk "BEGIN { printf \"%.5f\", $1 }"; }

# bell FILE FREQUENCY LENGTH [BRIGHTNESS]: a struck bell: fundamental, octave and the bell's
# inharmonic partial (2.76x), each decaying faster the higher it is.
bell() {
  local file="$1" f="$2" len="$3" bright="${4:-0.35}"
  sox -n "${fmt[@]}" "$work/a.wav" synth "$len" sine "$f" fade q 0.004 "$len" "$len"
  sox -n "${fmt[@]}" "$work/b.wav" synth "$len" sine "$(calc "$f*2")" fade q 0.003 "$len" "$(calc "$len*0.85")"
  sox -n "${fmt[@]}" "$work/c.wav" synth "$len" sine "$(calc "$f*2.76")" fade q 0.002 "$len" "$(calc "$len*0.95")"
  # The struck note dies away over its whole length.
  sox -m -v 1 "$work/a.wav" -v "$bright" "$work/b.wav" -v "$(calc "$bright*0.5")" "$work/c.wav" \
      "${fmt[@]}" "$file" fade t 0 "$len" "$len"
}

# at FILE DELAY: pads FILE at the start so notes can be mixed at their onsets.
at() { sox "$1" "${fmt[@]}" "$1.pad.wav" pad "$2" 0; mv "$1.pad.wav" "$1"; }

finish() {  # finish NAME INPUTS...: mix, trim silence at the end, normalise.
  local name="$1"; shift
  if [ "$#" -gt 1 ]; then sox -m "$@" "${fmt[@]}" "$work/mix.wav"; else cp "$1" "$work/mix.wav"; fi
  sox "$work/mix.wav" "${fmt[@]}" "$out/$name" reverse silence 1 0.01 -70d reverse norm -1
}

# A price moved: E6 with a short B6 grace note on top.
bell "$work/r1.wav" 1318.51 0.55 0.30
bell "$work/r2.wav" 1975.53 0.40 0.20; at "$work/r2.wav" 0.06
finish rate_chime.wav "$work/r1.wav" "$work/r2.wav"

# Several prices moved: C6, E6, G6 in quick succession.
bell "$work/b1.wav" 1046.50 0.50 0.30
bell "$work/b2.wav" 1318.51 0.50 0.30; at "$work/b2.wav" 0.09
bell "$work/b3.wav" 1567.98 0.70 0.30; at "$work/b3.wav" 0.18
finish rate_batch_chime.wav "$work/b1.wav" "$work/b2.wav" "$work/b3.wav"

# An announcement: two soft falling tones, A5 then E5, darker than the price chimes.
bell "$work/n1.wav" 880.00 0.70 0.18
bell "$work/n2.wav" 659.25 0.95 0.18; at "$work/n2.wav" 0.28
finish news_chime.wav "$work/n1.wav" "$work/n2.wav"

# A prayer time: a calm low chord, D4 + A4 + D5, struck gently one after the other.
bell "$work/p1.wav" 293.66 3.2 0.25
bell "$work/p2.wav" 440.00 3.0 0.22; at "$work/p2.wav" 0.35
bell "$work/p3.wav" 587.33 2.8 0.20; at "$work/p3.wav" 0.70
finish prayer_chime.wav "$work/p1.wav" "$work/p2.wav" "$work/p3.wav"

for f in rate_chime rate_batch_chime news_chime prayer_chime; do
  printf '%-18s %ss\n' "$f.wav" "$(soxi -D "$out/$f.wav")"
done
