/*
 * Renders the bank's voices, the music pieces and three stages' ambience to WAV files under one
 * folder, in that order. The arguments are checked before anything touches the disk, and bad ones
 * throw UsageError. Rendering then runs until the first problem, whose text stops the later loops
 * and becomes the error message and the failure code; files already written stay.
 */
#include "app/sound/SoundsCommand.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/CommandLine.h"
#include "app/sound/Ambience.h"
#include "app/sound/GameMusic.h"
#include "app/sound/GameSounds.h"
#include "app/sound/SoundRender.h"
#include "engine/audio/WavFile.h"

namespace app {

namespace {

// The path is printed only once the file is written, so the output lists finished files.
bool write(const std::filesystem::path& file, const std::vector<float>& stereo, std::string& problem) {
    if (!engine::writeWav(file, stereo, 2, kRenderRate, problem)) return false;
    std::cout << file.string() << '\n';
    return true;
}

}  // namespace

int runSoundsCommand(const std::vector<std::string>& args) {
    const ParsedArgs parsed = parseArgs(args, {"--out", "--seconds"}, {});
    if (!parsed.positional.empty()) throw UsageError("unexpected argument \"" + parsed.positional[0] + "\"");
    const auto out = parsed.value("--out");
    if (!out || out->empty()) throw UsageError("sounds needs --out DIR");
    // Whole seconds from 1 to 600; the length applies to music and ambience, while a voice lasts
    // as long as its clip.
    const double seconds = parsed.has("--seconds")
                               ? static_cast<double>(parseInteger(*parsed.value("--seconds"), "--seconds", 1, 600))
                               : 60.0;
    const std::filesystem::path folder(*out);
    std::error_code error;
    std::filesystem::create_directories(folder / "music", error);
    if (error) {
        std::cerr << "stick-legion: cannot make " << folder.string() << ": " << error.message() << '\n';
        return kExitFailure;
    }
    std::string problem;
    const engine::SoundBank bank = gameSoundBank(kRenderRate);
    for (const std::string& name : gameSoundNames()) {
        if (!write(folder / (name + ".wav"), renderClipThroughMixer(*bank.at(name)), problem)) break;
    }
    for (const auto& piece : music::allPieces()) {
        if (!problem.empty()) break;
        auto stream = std::make_shared<engine::PieceStream>(piece);
        // Captures `stream` by reference, which holds because the render call that uses it ends
        // within the same pass of the loop.
        const auto rise = [&](double at) { stream->setIntensity(battleIntensityAt(at, seconds)); };
        // A piece with a single layer gets an empty callback, so its intensity is left as it was
        // made.
        const bool layered = piece->layers > 1;
        write(folder / "music" / (piece->name + ".wav"),
              renderStreamThroughMixer(stream, engine::Bus::Music, seconds, kRenderRate,
                                       layered ? std::function<void(double)>(rise) : std::function<void(double)>()),
              problem);
    }
    for (const char* stage : {"1_1", "1_BOSS", "5_9"}) {
        if (!problem.empty()) break;
        // Both crow clips must be in the bank, since at() throws for a missing name.
        auto ambience = std::make_shared<BattlefieldAmbience>(
            moodOfStage(stage), std::vector{bank.at(voices::kCrow1), bank.at(voices::kCrow2)});
        write(folder / "music" / (std::string("ambience_") + stage + ".wav"),
              renderStreamThroughMixer(ambience, engine::Bus::Ambience, seconds), problem);
    }
    if (!problem.empty()) {
        std::cerr << "stick-legion: " << problem << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace app
