#!/usr/bin/env bash
# Writes the seed clips of the video reader's fuzz target (fuzz/corpus/video):
# tiny clips of each container and codec the game reads, made by ffmpeg from its
# own test pattern and tones.
set -euo pipefail
out="$(cd "$(dirname "$0")/../.." && pwd)/fuzz/corpus/video"
mkdir -p "$out"
cd "$out"
pic="testsrc=size=16x16:rate=10:duration=0.5"
ff() { ffmpeg -loglevel error -y "$@"; }
ff -f lavfi -i "$pic" -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=0.5" \
   -c:v libvpx-vp9 -pix_fmt yuv420p -b:v 50k -c:a libopus -b:a 16k vp9_opus.webm
ff -f lavfi -i "$pic" -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=0.5" \
   -c:v libvpx -b:v 50k -c:a libvorbis -ac 1 vp8_vorbis.webm
ff -f lavfi -i "$pic" -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=0.5" \
   -c:v libx264 -pix_fmt yuv420p -c:a aac -b:a 16k h264_aac.mp4
ff -f lavfi -i "$pic" -c:v libvpx-vp9 -pix_fmt yuv444p -lossless 1 vp9_444_silent.webm
ff -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=0.3" -c:a libopus -b:a 16k sound_only.webm
ls -l "$out"
