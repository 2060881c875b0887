#!/bin/sh
# Packs one of the game's WAV sounds for the web page's game.data: as Ogg Vorbis
# (the same samples, a fifth of the bytes) unless that comes out larger, as it does
# for the shortest clicks (Vorbis's headers alone are 3.5 KB); then the WAV itself.
# The game finds sounds/NAME.ogg as it finds NAME.wav.
#
#   web/pack-sound.sh FFMPEG IN.wav OUT-DIR STAMP
set -eu
ffmpeg="$1" in="$2" out="$3" stamp="$4"
name="$(basename "$in" .wav)"
mkdir -p "$out"
rm -f "$out/$name.ogg" "$out/$name.wav"
"$ffmpeg" -v error -y -i "$in" -map_metadata -1 -fflags +bitexact -flags:a +bitexact -c:a libvorbis -q:a 4 \
  "$out/$name.ogg.tmp.ogg"
if [ "$(stat -c %s "$out/$name.ogg.tmp.ogg")" -lt "$(stat -c %s "$in")" ]; then
  mv "$out/$name.ogg.tmp.ogg" "$out/$name.ogg"
else
  rm "$out/$name.ogg.tmp.ogg"
  cp "$in" "$out/$name.wav"
fi
touch "$stamp"
