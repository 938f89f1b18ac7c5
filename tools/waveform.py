#!/usr/bin/env python3
"""Draws a 16-bit PCM WAV file's waveform as a PNG (one lane per channel, the span of the samples
in each pixel column, a grey line at 0 and at -1 dBFS), for looking at the game's sounds beside
their spectrograms. Python's standard library and ImageMagick's convert only.

usage: waveform.py IN.wav OUT.png [WIDTH] [HEIGHT]
"""
import array
import subprocess
import sys
import tempfile
import wave


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    width = int(sys.argv[3]) if len(sys.argv) > 3 else 1200
    lane = int(sys.argv[4]) if len(sys.argv) > 4 else 160
    with wave.open(sys.argv[1], "rb") as w:
        if w.getsampwidth() != 2:
            sys.exit("waveform.py: only 16-bit PCM files")
        channels = w.getnchannels()
        samples = array.array("h", w.readframes(w.getnframes()))
    frames = len(samples) // channels
    height = lane * channels
    pixels = bytearray(b"\x10\x10\x18" * (width * height))

    def put(x, y, colour):
        if 0 <= x < width and 0 <= y < height:
            pixels[3 * (y * width + x):3 * (y * width + x) + 3] = colour

    ceiling = 10 ** (-1 / 20)
    for c in range(channels):
        top = c * lane
        mid = top + lane // 2
        for x in range(width):
            put(x, mid, b"\x50\x50\x50")
            put(x, mid - int(ceiling * (lane // 2 - 1)), b"\x60\x30\x30")
            put(x, mid + int(ceiling * (lane // 2 - 1)), b"\x60\x30\x30")
        for x in range(width):
            first = x * frames // width
            last = max(first + 1, (x + 1) * frames // width)
            column = samples[first * channels + c:last * channels:channels]
            if not column:
                continue
            high = int(max(column) / 32768 * (lane // 2 - 1))
            low = int(min(column) / 32768 * (lane // 2 - 1))
            for y in range(mid - high, mid - low + 1):
                put(x, y, b"\x70\xd0\xff")
    with tempfile.NamedTemporaryFile(suffix=".ppm") as ppm:
        ppm.write(b"P6 %d %d 255\n" % (width, height) + bytes(pixels))
        ppm.flush()
        subprocess.run(["convert", ppm.name, sys.argv[2]], check=True)


if __name__ == "__main__":
    main()
