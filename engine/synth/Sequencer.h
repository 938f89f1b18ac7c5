#pragma once
// Music on the synthesiser: a piece is tracks of notes (times in beats) on patches at a tempo,
// played as an audio stream. A looping piece starts its notes again each pass while the notes of
// the last pass ring on, so a loop has no seam; a piece that does not loop (a sting) ends once
// its last note has faded. Tracks belong to intensity layers: layer 0 is always heard, layer k of
// n comes in (fading over a bar or so) once the intensity passes k / n, so a battle's music can
// rise as the armies meet. An echo of the piece's own gives the music a room.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioStream.h"
#include "engine/synth/Patch.h"
#include "engine/synth/SynthVoice.h"

namespace engine {

struct Track {
    Patch patch;
    std::vector<Note> notes;  // start and length in beats, within one pass
    float volume = 1.0f;
    float pan = 0.0f;  // -1 left to 1 right
    int layer = 0;
};

struct Piece {
    std::string name;
    float bpm = 120.0f;
    float beats = 16.0f;  // one pass
    bool loops = true;
    int layers = 1;
    float echoBeats = 0.75f;  // the echo's delay
    float echoFeedback = 0.3f;
    float echoLevel = 0.2f;
    float level = 0.5f;  // of the whole piece, leaving the effects room above it
    std::vector<Track> tracks;

    float secondsPerBeat() const { return 60.0f / bpm; }
};

class PieceStream : public AudioStream {
public:
    explicit PieceStream(std::shared_ptr<const Piece> piece);

    // 0 calm to 1 full; safe from any thread.
    void setIntensity(float intensity);
    float intensity() const { return intensity_.load(); }
    // A sting has played out (never, for a loop).
    bool finished() const { return finished_.load(); }
    const Piece& piece() const { return *piece_; }

    void render(float* stereo, std::size_t frames, int sampleRate) override;

private:
    struct Playing {
        SynthVoice voice;
        std::size_t track;
    };
    void startNotesDue(double beat, int sampleRate);

    std::shared_ptr<const Piece> piece_;
    std::atomic<float> intensity_{0.0f};
    std::atomic<bool> finished_{false};
    long long sample_ = 0;
    int rate_ = 0;
    std::vector<std::size_t> nextNote_;  // per track, within the current pass
    std::vector<long long> pass_;        // per track
    std::vector<float> layerGain_;
    std::vector<Playing> playing_;
    std::vector<float> echo_;
    std::size_t echoAt_ = 0;
    std::uint32_t seed_ = 0x1234567u;
};

}  // namespace engine
