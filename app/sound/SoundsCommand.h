#pragma once
// stick-legion sounds --out DIR [--seconds S]: writes every voice of the window's bank, each
// piece of music and the battlefield's ambience as WAV files (16-bit, 44.1 kHz, stereo), rendered
// through the mixer as a player hears them, for listening and for spectrograms.

#include <string>
#include <vector>

namespace app {

int runSoundsCommand(const std::vector<std::string>& args);

}  // namespace app
