/*
 * Turns the game's state, polled at each update, into music, ambience and extra voices. update()
 * works out the scene's cue and hands it to playCue(), which swaps the music only when the cue
 * changes; in a battle it then calls followBattle(), which compares the units with their state at
 * the previous update to sound what changed, and steers the loop's intensity. voiceFor() works
 * apart from that path: it takes a clip's name and position and answers with the voice to play.
 * Scene loads are merely counted by a callback and acted on at the next update.
 */
#include "app/sound/Soundtrack.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/sound/Ambience.h"
#include "app/sound/GameMusic.h"
#include "app/sound/GameSounds.h"
#include "battle/BattleNames.h"
#include "battle/GameController.h"
#include "battle/UnitController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "state/SharedNames.h"
#include "services/LocalAdNetwork.h"
#include "state/GameMgr.h"

namespace app {

namespace {

using com::FarrowTK::GameController;
using com::FarrowTK::UnitController;
using com::FarrowTK::UnitList;
using com::FarrowTK::UnitType;
namespace names = com::FarrowTK::SharedNames;

constexpr float kSceneFade = 1.5f;
constexpr float kStingFade = 0.8f;
constexpr float kAmbienceFade = 2.0f;
constexpr float kCountdownDuck = 0.35f;
constexpr float kFanfareDuck = 0.3f;

// Null when no object bears the tag, which callers must allow for.
GameController* battleController(engine::Engine& engine) {
    engine::GameObject* holder = engine.findWithTag(std::string(com::FarrowTK::BattleNames::kGameControllerTag));
    return holder ? holder->getComponent<GameController>() : nullptr;
}

// Scans every object on each call and keeps only those active in the hierarchy. The pointers are
// not owned, so use them within the call and do not store them.
std::vector<UnitController*> units(engine::Engine& engine) {
    std::vector<UnitController*> found;
    for (const auto& object : engine.objects()) {
        if (!object->activeInHierarchy()) continue;
        if (auto* unit = object->getComponent<UnitController>()) found.push_back(unit);
    }
    return found;
}

// The unit standing nearest a point (within `reach`), for a sound played where it stands.
UnitController* unitAt(engine::Engine& engine, const engine::Vec3& position, float reach) {
    UnitController* nearest = nullptr;
    // Distances are compared squared, which spares the root: a reach of 0.5 starts `best` at 0.25.
    // A unit exactly at the reach still counts, and of two equally near the later one wins.
    float best = reach * reach;
    for (UnitController* unit : units(engine)) {
        const engine::Vec3 offset = unit->transform().position() - position;
        const float d = glm::dot(offset, offset);
        if (d <= best) {
            best = d;
            nearest = unit;
        }
    }
    return nearest;
}

const char* shotOf(UnitList kind) {
    switch (kind) {
        case UnitList::StickMachineGun: return voices::kShotMachineGun;
        case UnitList::StickGatlingGun: return voices::kShotRailGun;
        case UnitList::StickBazooka: return voices::kShotBazooka;
        // Any other kind keeps the hand gun's shot, the clip the game itself asked for.
        default: return voices::kShotHandGun;
    }
}

const char* reloadOf(UnitList kind) {
    switch (kind) {
        case UnitList::StickHandGun: return voices::kReloadHandGun;
        case UnitList::StickMachineGun: return voices::kReloadMachineGun;
        case UnitList::StickGatlingGun: return voices::kReloadRailGun;
        case UnitList::StickBazooka: return voices::kReloadBazooka;
        // Null means the kind has no reload voice, and the caller then plays nothing.
        default: return nullptr;
    }
}

const char* fallOf(const UnitController& unit) {
    if (unit.unitType == UnitType::Player) return voices::kFallSoldier;
    if (unit.unitType == UnitType::Boss || unit.unitSpecific == UnitList::ZombieTankSoldier) return voices::kFallBoss;
    return voices::kFallZombie;
}

bool fighting(const UnitController& unit) {
    // The dead are ruled out first, whatever action flags they still carry.
    return !unit.isDead && (unit.isMeleeing || unit.isFiring || unit.isReloading || unit.isAttacking);
}

}  // namespace

MusicCue musicCueFor(std::string_view scene, bool battleOver, bool won) {
    if (scene == names::kBattleScene) {
        if (!battleOver) return MusicCue::Battle;
        return won ? MusicCue::Victory : MusicCue::Defeat;
    }
    if (scene == names::kTitleScene || scene == names::kSelectStageScene || scene == names::kTrainingScene ||
        scene == names::kSandboxScene) {
        return MusicCue::Menu;
    }
    // The loading screen between two scenes keeps what plays.
    if (scene == names::kLoadingScene) return MusicCue::Keep;
    return MusicCue::Silence;
}

float battleIntensityFor(int alive, int fightingNow) {
    // Also keeps the division below from meeting a zero count.
    if (alive <= 0 || fightingNow <= 0) return 0.0f;
    // The first blows bring in the second layer; the third comes once a third of the field fights.
    const float share = static_cast<float>(fightingNow) / (0.35f * static_cast<float>(alive));
    // With 20 alive, one fighter gives a share of 1 / 7 and an intensity of about 0.43; seven
    // fighters give a share of 1 and full intensity.
    return std::clamp(0.34f + 0.66f * share, 0.0f, 1.0f);
}

GameSoundtrack::GameSoundtrack(engine::Engine& engine) : engine_(engine) {
    // The callback holds a pointer to this soundtrack, which must therefore still exist at the
    // same address whenever the engine loads a scene.
    engine.onSceneLoaded([this](const std::string&) { ++sceneLoads_; });
}

void GameSoundtrack::playCue(engine::SoundOutput& output, MusicCue cue) {
    // Asking for the cue already playing does nothing, so update() can call this every time
    // without restarting the music, and the menu theme runs on from one menu scene to the next.
    if (cue == MusicCue::Keep || cue == cue_) return;
    cue_ = cue;
    engine::AudioMixer& mixer = output.mixer();
    switch (cue) {
        case MusicCue::Menu:
            mixer.setStream(engine::Bus::Music, std::make_shared<engine::PieceStream>(music::menuTheme()), kSceneFade);
            break;
        case MusicCue::Battle:
            // The loop is kept in battle_ as well as given to the mixer, because followBattle()
            // must reach it to set its intensity.
            battle_ = std::make_shared<engine::PieceStream>(music::battleLoop());
            intensity_ = 0.0f;
            mixer.setStream(engine::Bus::Music, battle_, kSceneFade);
            break;
        case MusicCue::Victory:
            mixer.setStream(engine::Bus::Music, std::make_shared<engine::PieceStream>(music::victorySting()),
                            kStingFade);
            break;
        case MusicCue::Defeat:
            mixer.setStream(engine::Bus::Music, std::make_shared<engine::PieceStream>(music::defeatSting()),
                            kStingFade);
            break;
        case MusicCue::Silence: mixer.setStream(engine::Bus::Music, nullptr, kSceneFade); break;
        case MusicCue::Keep: break;
    }
}

void GameSoundtrack::update(engine::Engine& engine, engine::SoundOutput& output, float realSeconds) {
    const auto* network = engine.findSystem<engine::LocalAdNetwork>();
    output.mixer().setSilenced(network && network->isShowing());

    const std::string& scene = engine.activeSceneName();
    // sceneSeen_ starts at the largest value, so the first update counts as a new scene even if no
    // load has been heard of.
    const bool newScene = sceneLoads_ != sceneSeen_;
    sceneSeen_ = sceneLoads_;
    GameController* controller = scene == names::kBattleScene ? battleController(engine) : nullptr;
    if (newScene) {
        // The marks are keyed by object address, so those of the last scene must not be matched
        // against the new one's objects.
        marks_.clear();
        // Each battle starts its loop afresh (a second battle of the same stage too).
        if (cue_ == MusicCue::Battle || cue_ == MusicCue::Victory || cue_ == MusicCue::Defeat) cue_ = MusicCue::Silence;
        if (controller) {
            const com::FarrowTK::GameMgr* manager = com::FarrowTK::GameMgr::instanceOrNull();
            const std::string stage =
                manager ? (manager->getGameSandboxMode() ? std::string("SANDBOX") : manager->getCurrStage()) : "";
            // Crows missing from the bank are skipped, so the ambience may be given fewer than
            // two, or none.
            const engine::SoundBank& bank = output.bank();
            std::vector<std::shared_ptr<const engine::AudioClip>> crows;
            for (const char* name : {voices::kCrow1, voices::kCrow2}) {
                if (auto it = bank.find(name); it != bank.end()) crows.push_back(it->second);
            }
            output.mixer().setStream(engine::Bus::Ambience,
                                     std::make_shared<BattlefieldAmbience>(moodOfStage(stage), std::move(crows)),
                                     kAmbienceFade);
        } else {
            output.mixer().setStream(engine::Bus::Ambience, nullptr, kAmbienceFade);
        }
    }
    // Without a controller `over` is false, and the && in the next call then keeps getGameWon()
    // from being reached through a null pointer.
    const bool over = controller && controller->getGameCompleted();
    playCue(output, musicCueFor(scene, over, over && controller->getGameWon()));

    // The Tonberry is announced on the stage map as the army leaves.
    const com::FarrowTK::GameMgr* manager = com::FarrowTK::GameMgr::instanceOrNull();
    const bool tonberry = scene == names::kSelectStageScene && manager && manager->getTonberryStage();
    if (tonberry && !tonberryAnnounced_) {
        output.mixer().duck(0.25f, 2.5f);
        output.playVoice(voices::kTonberrySting, 0.9f, engine::Vec3(0.0f), false);
    }
    // Following the flag makes the sting play once per announcement and readies it again when the
    // flag drops or the stage map is left.
    tonberryAnnounced_ = tonberry;

    // Must come after playCue(), which sets the cue and the loop that followBattle() relies on.
    if (controller) followBattle(engine, output, realSeconds);
}

void GameSoundtrack::followBattle(engine::Engine& engine, engine::SoundOutput& output, float realSeconds) {
    const std::vector<UnitController*> all = units(engine);
    int alive = 0, fightingNow = 0;
    std::vector<UnitController*> walking;
    std::map<const engine::GameObject*, Marks> marks;
    for (UnitController* unit : all) {
        const engine::GameObject* object = &unit->gameObject();
        // A unit seen for the first time takes its present state as its past one, so one that
        // appears already reloading or dead makes no sound for it.
        const Marks was =
            marks_.count(object) ? marks_[object] : Marks{unit->isReloading, unit->isDead, unit->isBeingHit};
        const engine::Vec3 at = unit->transform().position();
        // Each of these voices sounds only on the change from false to true, not for as long as
        // the flag stays up.
        if (unit->isReloading && !was.reloading) {
            if (const char* reload = reloadOf(unit->unitSpecific)) output.playVoice(reload, 0.6f, at);
        }
        if (unit->isDead && !was.dead) output.playVoice(fallOf(*unit), 0.8f, at);
        if (unit->isBeingHit && !was.hit) output.playVoice(voices::kImpact, 0.6f, at);
        marks[object] = {unit->isReloading, unit->isDead, unit->isBeingHit};
        // The dead have had their fall sounded and their marks stored by now; from here on they
        // count neither as alive nor as walking.
        if (unit->isDead) continue;
        ++alive;
        if (fighting(*unit)) ++fightingNow;
        if (unit->agent && unit->agent->updatePosition && glm::length(unit->agent->velocity()) > 0.5f) {
            walking.push_back(unit);
        }
    }
    // Replacing the whole map, rather than updating it, drops the units that have gone or become
    // inactive.
    marks_ = std::move(marks);

    // Footsteps: a few at a time from the units on the move, quicker as more march.
    stepWait_ -= realSeconds;
    if (!walking.empty() && stepWait_ <= 0.0f) {
        // Ten walkers make a crowd of 2 and a wait of 0.15 s; from twenty on it is capped at 3, a
        // step every 0.1 s. The wait goes on running down while nobody walks, so the first to set
        // off is heard at once.
        const float crowd = std::min(3.0f, 1.0f + static_cast<float>(walking.size()) / 10.0f);
        stepWait_ = 0.3f / crowd;
        UnitController* who = walking[std::uniform_int_distribution<std::size_t>(0, walking.size() - 1)(random_)];
        output.playVoice(random_() % 2 ? voices::kStep1 : voices::kStep2, 0.3f, who->transform().position());
    }

    // The music rises quickly as the armies meet and settles slowly.
    if (battle_ && cue_ == MusicCue::Battle) {
        GameController* controller = battleController(engine);
        // Until the stage starts the target is 0, so the loop stays calm whatever the units do.
        const float target = controller && controller->getStageStart() ? battleIntensityFor(alive, fightingNow) : 0.0f;
        const float rate = target > intensity_ ? 0.6f : 0.12f;
        // The step is limited by the time passed: a full rise takes about 1.7 s and a full fall
        // about 8.3 s. A smaller remaining gap is closed exactly, so the value never overshoots
        // its target.
        intensity_ += std::clamp(target - intensity_, -rate * realSeconds, rate * realSeconds);
        battle_->setIntensity(intensity_);
    }
}

std::string GameSoundtrack::voiceFor(engine::SoundOutput& output, const std::string& clipName,
                                     const engine::Vec3& position) {
    // The ducking is a side effect only; these clips still play under their own names.
    if (clipName == "ready" || clipName == "start")
        output.mixer().duck(kCountdownDuck, clipName == "ready" ? 0.6f : 1.0f);
    if (clipName == "victory") output.mixer().duck(kFanfareDuck, 1.4f);
    // The guns share this clip name, so the kind is found from the unit standing within 0.5 of the
    // sound. With no unit there the hand gun's shot plays.
    if (clipName == voices::kShotHandGun) {
        if (UnitController* shooter = unitAt(engine_, position, 0.5f)) return shotOf(shooter->unitSpecific);
    }
    if (clipName == "melee1" || clipName == "melee2" || clipName == "melee3") {
        // A zombie's blow is heard as claws.
        UnitController* striker = unitAt(engine_, position, 2.0f);
        // Only the first two blows become claws; "melee3" keeps its own clip whoever strikes.
        if (striker && striker->unitType != UnitType::Player && clipName != "melee3") return voices::kClaw;
    }
    return clipName;
}

}  // namespace app
