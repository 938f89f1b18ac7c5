/*
 * Picks the command by the first word of the command line and turns its result or its exception
 * into an exit status. runCommandLine is the way in: it silences the store log where needed, calls
 * dispatch and catches what the commands throw. The same code serves both programs, told apart by
 * `windowSide`. With it, the window commands run in this process; without it, they go to the
 * window program with their arguments unchanged.
 */
#include "app/CommandDispatch.h"

#include <iostream>
#include <string_view>

#include "app/BattleCommand.h"
#include "app/CommandLine.h"
#include "app/PrefsCommand.h"
#include "app/WindowProgram.h"
#include "app/lab/SimulateCommand.h"
#include "services/StoreLog.h"

namespace app {

namespace {

// Printed exactly as it stands, line breaks and indentation included; the raw string ends at the
// first closing parenthesis followed by a double quote, so the text must not contain that pair.
// Nothing ties it to the parsers: a change to the soldier or zombie kinds, the stage ids, the
// limit of 50 units or the frame budget behind the "hour of game time" has to be repeated here by
// hand.
constexpr const char* kHelp = R"(Stick Legion - stick-figure soldiers against zombies.

usage:
  stick-legion [--data-dir DIR] [--seed N] [--window WxH]
      play in a window, starting from the boot scene. Keys: Escape back, Tab / Shift+Tab / arrows
      move the focus between the buttons and Enter presses the focused one, F11 or Alt+Enter full
      screen, 1 to 4 speed 0.5x/1x/2x/4x (+ and - step), P pause, F3 frame statistics. A gamepad:
      d-pad or left stick move the focus, A presses, B back, shoulder buttons slower / faster
  stick-legion prefs [--data-dir DIR] dump | get KEY | get-raw KEY | set KEY VALUE | set-raw KEY TEXT
      the save inspector: get/set use the key's value form (plain int, plain text, enciphered int,
      enciphered text; unknown keys are enciphered text); get-raw/set-raw read and write the stored
      text or int untouched; dump prints every stored key with its raw and deciphered value as JSON
  stick-legion battle [--data-dir DIR] --stage ID --seed N [--army KIND=N,...] [--zombies KIND=N,...] [--tonberry]
      one battle, headless, from the battle scene, with the upgrade levels stored in DIR; prints one
      JSON object: stage, seed, won, gameTime, playerUnitsInit, playerUnitsLeft, enemyUnitsLeft,
      stars, gameCoins, frames. Stages: 1_1 to 1_9, 1_BOSS, SANDBOX (with --tonberry also 2_1 to
      5_9 and 2_BOSS). Soldier kinds: foot hand machine rail bazooka (at most 50 in all); zombie
      kinds for SANDBOX: foot tank hoodie weapon snapper (at most 50). --tonberry fields the
      Tonberry alone. Like the game, a won battle saves its stars and unlocks into the store of
      DIR. Same seed and arguments, same result.
  stick-legion simulate --stage ID [--stage ID ...] --army KIND=N,... [--zombies KIND=N,...] [--tonberry]
          [--levels KIND.STAT=L,...] --runs N [--seed S] [--jobs J] [--csv FILE] [--chart FILE.svg]
          [--sweep KIND=A..B | --sweep KIND.STAT=A..B] [a second --sweep] [--quiet] [--dry-run]
          [--shard K/N --out FILE]
  stick-legion simulate --merge FILE... [--csv FILE] [--chart FILE.svg]
      the balance lab: N battles with seeds S, S+1, ... (S is 1 unless given) on J worker processes
      (every core unless given), each fought as stick-legion battle fights it with that seed, with
      the upgrade levels of --levels (KIND.STAT=L: stats HP ATTACK AMMO TECH, levels 1 to the kind's
      highest) in a fresh store of its own; no data folder is read or written. Prints one line per
      stage (and sweep value): win rate with its 95% Wilson interval, stars 0/1/2/3, quartiles of
      battle time and of survivors, coins per battle. --sweep fights every value of one soldier
      count or upgrade level; --csv writes one row per battle (stage, seed, sweep value and every
      field of the battle's JSON); --chart draws the win rate and mean stars as an SVG chart. Two
      --sweep fight every pair of values (a heat map of the win rate with --chart). --shard K/N
      fights the K-th of N slices of the battles into the file --out; --merge prints the table and
      writes the CSV and chart of the whole run from its N shard files. --dry-run prints the plan
      and its number of battles (of the shard) and fights none.
      Progress on standard error unless --quiet. Ctrl-C stops it with the table of the battles that
      finished and exit status 130.
  stick-legion replay [--data-dir DIR | --levels KIND.STAT=L,...] --stage ID --seed N [--army KIND=N,...]
          [--zombies KIND=N,...] [--tonberry] [--window WxH] [--frames-per-step R]
      one battle of stick-legion battle (upgrade levels of DIR) or of simulate (--levels, on a fresh
      store) watched in a window, frame for frame the battle fought headless with that seed. Keys:
      P or Space pause, - slower, + faster, Right one frame while paused, Escape quit. R, the
      battle frames per drawn frame to start with: 1/8 1/4 1/2 1 2 4 8 (1 unless given). Once the
      battle has settled its result shows, and the battle's JSON is printed when the window closes.
      The data folder is only read.
  stick-legion play [--headless] [--data-dir DIR] [--seed N] [--window WxH] --script FILE|-
      the whole game from the boot scene, driven by a script (FILE, or - for standard input), one
      command a line, '#' starts a comment (in a window of --window WxH, under Xvfb
      where there is no display, unless --headless):
        wait SECONDS          run frames for that many seconds (fixed 1/60 s frames)
        frames N              run N frames
        press OPERATION [ARG] click the visible button bound to that operation (and argument)
        call OPERATION [ARG]  invoke an operation of the current screen's controller
        key TAB|SHIFT+TAB|UP|DOWN|LEFT|RIGHT|ENTER|ESCAPE
                              the key as the player presses it: focus moves, a press of the
                              focused button (the first move focuses the first), back
        pad UP|DOWN|LEFT|RIGHT|A|B|LB|RB
                              the gamepad's d-pad, A (press), B (back), shoulder buttons (the
                              battle's speed, window runs only)
        ad fill on|off        whether the local ad network fills load requests
        ad fail-show on|off   whether the next show fails
        ad finish | ad close  the showing video is watched to the end / closed early
        store online|offline  whether the purchase service initialises
        store approve|decline answer the open purchase dialog
        dump                  print one JSON object: scene, pendingScene, stored coins and gems,
                              visible views, visible buttons, labels, session fields, focus, links opened
        screenshot FILE.png   save the frame as drawn (window mode only; an error headless)
        quit                  end the run
      A press or call takes effect at once; a scene it loads replaces the current one at the end
      of the next frame. A bad line ends the run with a message naming it and exit status 2.
  stick-legion sounds --out DIR [--seconds S]
      writes every sound of the window (the clips the game names and the window's own), each piece
      of music (S seconds of each loop, 60 unless given; the battle's rising from calm to full) and
      the battlefield's ambience of three stages as 16-bit 44.1 kHz stereo WAV files in DIR,
      rendered through the mixer as a player hears them
  stick-legion --help
      this text

The player data folder is --data-dir DIR, else $XDG_DATA_HOME/stick-legion, else
~/.local/share/stick-legion; saved progress is prefs.sqlite3 in it. The settings panel's choices
(sound, display) are kept apart in $XDG_CONFIG_HOME/stick-legion/settings.ini, else
~/.config/stick-legion/settings.ini; --window WxH wins over them for that run.
Exit status: 0 success, 1 failure (for example progress that cannot be saved, or a battle that does not
end within an hour of game time), 2 bad command line.
)";

// Works with two lists: `rest`, without the command word, goes to the handlers called by name
// here, while runWindowProgram gets the whole of `args`, because the other program has to find the
// command word again. A handler that throws is left to runCommandLine.
int dispatch(const std::vector<std::string>& args, const WindowCommands* windowSide) {
    const std::string command = args.empty() ? std::string() : args[0];
    // With no arguments the offset stays 0, since begin() + 1 would step past the end of an empty
    // vector; `command` and `rest` are then both empty and the call ends in window mode.
    const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    // Has to come before the window mode at the end, which would otherwise receive --help as one
    // of its options. Only the first word counts: in "battle --help" the word reaches the battle's
    // own parser.
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kHelp;
        return kExitOk;
    }
    // These three need no window and run in whichever program was started, so `windowSide` is not
    // consulted.
    if (command == "prefs") return runPrefsCommand(rest);
    if (command == "battle") return runBattleCommand(rest);
    if (command == "simulate") return runSimulateCommand(rest);
    if (command == "play") {
        // The window program plays the script itself, with --headless or without, and passes its
        // opener along for the run that needs a window.
        if (windowSide) return runPlayCommand(rest, windowSide->openPlayWindow);
        // The options are parsed here only to learn whether a window is wanted. A headless script
        // runs in this process with an empty opener; otherwise the window program takes over with
        // the full arguments.
        if (parsePlayOptions(rest).headless) return runPlayCommand(rest, {});
        return runWindowProgram(args);
    }
    if (command == "replay") return windowSide ? windowSide->replay(rest) : runWindowProgram(args);
    if (command == "sounds") return windowSide ? windowSide->sounds(rest) : runWindowProgram(args);
    // rfind with position 0 tests only the start of the word, so this asks whether it begins with
    // two dashes. "batle" and "-x" are refused as unknown commands, while "--seed 5" and an empty
    // command line go on to window mode.
    if (!command.empty() && command.rfind("--", 0) != 0) {
        throw UsageError("unknown command \"" + command + "\"; see stick-legion --help");
    }
    // There is no command word to strip here, as the first word is already an option, so both
    // sides get `args` and not `rest`; passing `rest` would lose that option.
    return windowSide ? windowSide->windowMode(args) : runWindowProgram(args);
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, const WindowCommands* windowSide) {
    // Done before dispatch, because the battle scene opens inside it. The test for empty arguments
    // must come first, as args[0] does not exist without it. The other commands, play among them,
    // keep the store log as it is.
    if (!args.empty() && (args[0] == "battle" || args[0] == "simulate" || args[0] == "replay")) {
        // These print their battles alone: the store managers' debug log, which the battle
        // scene's shop writes as it opens ("OnInitialized: PASS"), is left out.
        com::FarrowTK::setStoreLogSink([](std::string_view) {});
    }
    try {
        return dispatch(args, windowSide);
    } catch (const UsageError& error) {
        std::cerr << "stick-legion: " << error.what() << '\n';
        return kExitUsage;
    } catch (const std::exception& error) {
        // Messages go to standard error, so a program reading a command's JSON from standard
        // output does not get them mixed in.
        std::cerr << "stick-legion: " << error.what() << '\n';
        return kExitFailure;
    }
}

}  // namespace app
