/*
 * Plays a piece as a stream of stereo blocks. For each frame render() starts the notes that are
 * due, moves the layer gains towards the intensity, mixes the sounding voices by pan and adds a
 * cross-fed echo. The position is a running sample count turned into beats, so it carries on from
 * one block to the next. setIntensity() only stores an atomic value, which rendering picks up.
 */
#include "engine/synth/Sequencer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kLayerFadeSeconds = 1.5f;

}  // namespace

PieceStream::PieceStream(std::shared_ptr<const Piece> piece)
    : piece_(std::move(piece)),
      nextNote_(piece_->tracks.size(), 0),
      pass_(piece_->tracks.size(), 0),
      layerGain_(static_cast<std::size_t>(std::max(1, piece_->layers)), 0.0f) {
    // Layer 0 is the base: it starts at full gain and the fading loop in render() leaves it out.
    layerGain_[0] = 1.0f;
}

void PieceStream::setIntensity(float intensity) { intensity_.store(std::clamp(intensity, 0.0f, 1.0f)); }

// Starts what is due on each track up to `beat`. Notes must be sorted by start, since the loop
// stops at the first one still to come.
void PieceStream::startNotesDue(double beat, int sampleRate) {
    const Piece& piece = *piece_;
    for (std::size_t t = 0; t < piece.tracks.size(); ++t) {
        const Track& track = piece.tracks[t];
        while (true) {
            if (nextNote_[t] >= track.notes.size()) {
                // An empty track has to leave here, or a looping piece would circle forever.
                if (!piece.loops || track.notes.empty()) break;
                nextNote_[t] = 0;
                ++pass_[t];
            }
            const Note& note = track.notes[nextNote_[t]];
            // In a 16-beat loop, a note at beat 3 on pass 2 is due at 2 * 16 + 3 = 35. A looping
            // piece needs `beats` above 0, or this never moves past `beat`.
            const double at = static_cast<double>(pass_[t]) * piece.beats + note.start;
            if (at > beat) break;
            // Advanced before the layer test, so a skipped note is used up rather than started
            // late when its layer fades in.
            ++nextNote_[t];
            const auto layer = static_cast<std::size_t>(std::clamp(track.layer, 0, piece.layers - 1));
            // A note of a silent layer that is not coming in is skipped: it would not be heard.
            if (layerGain_[layer] <= 0.0f && intensity_.load() * static_cast<float>(piece.layers) < layer) continue;
            seed_ = seed_ * 1664525u + 1013904223u;
            playing_.push_back({SynthVoice(track.patch, note.hz, note.volume * track.volume,
                                           note.length * piece.secondsPerBeat(), static_cast<float>(sampleRate), seed_),
                                t});
        }
    }
}

void PieceStream::render(float* stereo, std::size_t frames, int sampleRate) {
    std::fill(stereo, stereo + 2 * frames, 0.0f);
    const Piece& piece = *piece_;
    if (rate_ != sampleRate) {
        rate_ = sampleRate;
        // Two floats per frame, and at least one frame, so that the modulo below never divides by
        // zero.
        echo_.assign(2 * static_cast<std::size_t>(
                             std::max(1.0f, piece.echoBeats * piece.secondsPerBeat() * static_cast<float>(sampleRate))),
                     0.0f);
        echoAt_ = 0;
    }
    const double beatsPerSample = 1.0 / (static_cast<double>(piece.secondsPerBeat()) * sampleRate);
    const float layerStep = 1.0f / (kLayerFadeSeconds * static_cast<float>(sampleRate));
    const float intensity = intensity_.load();
    std::vector<float> pans(piece.tracks.size() * 2);
    for (std::size_t t = 0; t < piece.tracks.size(); ++t) {
        // Pan -1 to 1 becomes an angle from 0 to a quarter turn. The centre gives both sides a
        // gain of about 1, hard left 1.4142 and 0, so the power stays even.
        const float angle = (std::clamp(piece.tracks[t].pan, -1.0f, 1.0f) + 1.0f) * 0.785398f;
        pans[2 * t] = std::cos(angle) * 1.4142f;
        pans[2 * t + 1] = std::sin(angle) * 1.4142f;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        startNotesDue(static_cast<double>(sample_) * beatsPerSample, sampleRate);
        ++sample_;
        for (std::size_t k = 1; k < layerGain_.size(); ++k) {
            // Layers come in one after another: with 4 layers and intensity 0.625 the product is
            // 2.5, so layers 1 and 2 aim at 1 and layer 3 at 0.5.
            const float target =
                std::clamp(intensity * static_cast<float>(piece.layers) - static_cast<float>(k) + 1.0f, 0.0f, 1.0f);
            if (layerGain_[k] < target) layerGain_[k] = std::min(target, layerGain_[k] + layerStep);
            if (layerGain_[k] > target) layerGain_[k] = std::max(target, layerGain_[k] - layerStep);
        }
        float left = 0.0f, right = 0.0f;
        for (Playing& p : playing_) {
            const Track& track = piece.tracks[p.track];
            const float value = p.voice.next() * layerGain_[static_cast<std::size_t>(std::max(0, track.layer))];
            left += value * pans[2 * p.track];
            right += value * pans[2 * p.track + 1];
        }
        // The echo: each side feeds the other, for a little width.
        const float echoLeft = echo_[2 * echoAt_], echoRight = echo_[2 * echoAt_ + 1];
        // The slot was read before this overwrites it, so it held the frame from one echo length
        // ago. The feedback must stay below 1 for the echo to fade.
        echo_[2 * echoAt_] = left + echoRight * piece.echoFeedback;
        echo_[2 * echoAt_ + 1] = right + echoLeft * piece.echoFeedback;
        echoAt_ = (echoAt_ + 1) % (echo_.size() / 2);
        stereo[2 * i] = (left + echoLeft * piece.echoLevel) * piece.level;
        stereo[2 * i + 1] = (right + echoRight * piece.echoLevel) * piece.level;
        // Finished voices are removed every 64 frames, counted from the start of the block, to
        // spare a scan per sample.
        if ((i & 63) == 0) {
            playing_.erase(
                std::remove_if(playing_.begin(), playing_.end(), [](const Playing& p) { return p.voice.finished(); }),
                playing_.end());
        }
    }
    if (!piece.loops && playing_.empty()) {
        bool allStarted = true;
        for (std::size_t t = 0; t < piece.tracks.size(); ++t) {
            allStarted = allStarted && nextNote_[t] >= piece.tracks[t].notes.size();
        }
        // Done once every note has sounded and the echo has died away.
        const double echoTail = 4.0 * piece.echoBeats;
        // With 16 beats and an echo of 0.5 beats, the piece is finished after beat 18.
        if (allStarted && static_cast<double>(sample_) * beatsPerSample > piece.beats + echoTail) finished_.store(true);
    }
}

}  // namespace engine
