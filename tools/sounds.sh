#!/bin/sh
# Writes every sound of the game to WAV files with a spectrogram and a waveform picture of each,
# for looking at them: tools/sounds.sh BUILD_DIR OUT_DIR [SECONDS]
# (sox draws the spectrograms, tools/waveform.py the waveforms).
set -eu
build=${1:?usage: tools/sounds.sh BUILD_DIR OUT_DIR [SECONDS]}
out=${2:?usage: tools/sounds.sh BUILD_DIR OUT_DIR [SECONDS]}
seconds=${3:-60}
here=$(dirname "$0")
"$build/stick-legion" sounds --out "$out" --seconds "$seconds" >/dev/null
for wav in "$out"/*.wav "$out"/music/*.wav; do
    name=${wav%.wav}
    sox "$wav" -n remix 1 spectrogram -x 800 -y 257 -z 90 -t "$(basename "$name")" -o "$name.spectrogram.png"
    python3 "$here/waveform.py" "$wav" "$name.waveform.png"
done
echo "$out: $(ls "$out"/*.wav "$out"/music/*.wav | wc -l) sounds with their spectrograms and waveforms"
