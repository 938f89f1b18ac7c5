#pragma once
// The battle scene's controller, on the object tagged "GameController": reads the army from the
// game manager, lays out both formations, places the armies, runs the start countdown and the
// per-frame bookkeeping, counts the dead of both sides, decides the outcome and runs the end of
// the battle (celebration, result views, stars, coins, unlocks), the coin offers that close it,
// the crediting of the battle's coins and the ways out of the scene.
//
// Units find the controller by its tag and use the accessors below (or the public fields); the
// scene's buttons reach its operations by name. The advertising manager reports video outcomes
// to it and the in-battle store its purchases, through the screen interfaces of the services.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/EnemyForces.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/routines/Routine.h"
#include "engine/ui/ScreenController.h"
#include "services/ScreenCallbacks.h"

namespace engine {
class AudioSource;
class GameObject;
class MeshCombiner;
class UIButton;
class UIImage;
class UILabel;
class UISceneLoader;
class UIView;
}  // namespace engine

namespace com::FarrowTK {

class FarrowAdMobMgr;

// What the end sequence has worked out so far; read by the headless battle command.
struct BattleResult {
    bool coinsComputed = false;       // the reward (or the held coins on a defeat) has been counted up
    bool awaitingPlayer = false;      // the chain waits for the player: an offer or a new-unit announcement
    bool sandboxResultShown = false;  // the sandbox result view is shown
    int stars = 0;                    // stars shown by the star award (0 on a defeat)
    int gameCoins = 0;                // the stage reward (0 on a defeat and in the sandbox)

    // Everything the battle decides (stars, coins, saved record, unlocks) is settled.
    bool settled() const { return awaitingPlayer || sandboxResultShown; }
};

class GameController : public engine::ScreenController, public VideoResultReceiver, public BattleStoreScreen {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;
    using SoundClip = std::shared_ptr<const engine::AudioClip>;

    GameController();
    ~GameController() override;

    // --- life cycle ---
    void Start() override;

    // --- set-up (battle/GameControllerSetup.cpp) ---
    void populateInitSpawnPositions();
    void setupScene();
    void setupSceneSandbox();
    void setupPlayerUnits();
    void setupEnemyUnits();
    void setupEnemyUnitsSandbox();
    void SpawnEnemyUnit(const engine::Template& inObj, const engine::Vec3& inVal, bool inStartStage);
    void StartStageCombineMesh();
    engine::Routine _PrepareToStartStage();
    engine::Routine _SandboxStartStage();
    void _MyUpdate();
    void _MyLateUpdate();

    // --- losses and outcome ---
    void minusPlayerUnits(int inVal);
    void minusEnemyUnits(int inVal);
    void gameOver();

    // --- end sequence (battle/GameControllerEnd.cpp) ---
    void startStageCompleteSuccess();
    engine::Routine _startStageCompleteSuccess();
    engine::Routine _showStageCompleteSuccess();
    engine::Routine _startSequenceStageCompleteSuccess();
    engine::Routine _CreateStar();
    engine::Routine _CalculateCoins();
    engine::Routine _CheckUnlockedNewUnit();
    void hideViewUnlockedNewUnit();
    void showStageCompleteFail();
    engine::Routine _startSequenceStageCompleteFail();
    engine::Routine _CalculateCoinsFail();
    engine::Routine _showStageCompleteSandbox();
    void playSoundStars();

    // --- offers, crediting and the ways out (battle/GameControllerOffers.cpp) ---
    engine::Routine _ShowViewDoubleCoins();
    engine::Routine _ShowViewHalfCoinsLost();
    void playVideo();
    void useVideoToDoubleCoins();
    void useGemToDoubleCoins();
    void hideViewDoubleCoins();
    void useVideoToHalfCoinsLost();
    void useGemToHalfCoinsLost();
    void hideViewHalfCoinsLost();
    void hideViewVideoFail();
    void showShopView();
    void hideShopView();
    void toSelectStageScreen();
    void toTitleScreen();

    // --- reports of the advertising manager (while an offer is open) ---
    void completedVideoSuccess() override;
    void completedVideoFail() override;
    bool acceptsVideoResults() const override { return stageCompleted; }

    // --- reports of the in-battle store ---
    void setPostPurchasePlayerCoinsText(int amount) override;
    void setPostPurchasePlayerGemsText() override;
    void playSoundBuy() override;
    bool offerOpen() const override { return stageCompleted; }
    bool battleWon() const override { return gameWon; }

    // --- accessors for units and services ---
    bool getStageStart() const { return stageStart; }
    bool getGameWon() const { return gameWon; }
    bool getGameCompleted() const { return gameCompleted; }
    bool getStageCompleted() const { return stageCompleted; }
    // Dying units add their skinned-mesh objects here; the late step takes them out of the
    // combined enemy mesh in one batch per frame.
    std::vector<ObjectRef>& getEnemyMeshObjsToRemove() { return enemyMeshObjsToRemove; }
    engine::AudioSource* getSceneSoundSource() const;
    const engine::Template& getSoundEffectMelee1() const { return soundEffectMelee1; }
    const engine::Template& getSoundEffectMelee2() const { return soundEffectMelee2; }
    const engine::Template& getSoundEffectMelee3() const { return soundEffectMelee3; }
    const engine::Template& getSoundEffectMeleeWeapon1() const { return soundEffectMeleeWeapon1; }
    const engine::Template& getSoundEffectFireBullet1() const { return soundEffectFireBullet1; }
    const engine::Template& getSoundEffectZombieNormal1() const { return soundEffectZombieNormal1; }
    const engine::Template& getSoundEffectZombieNormal2() const { return soundEffectZombieNormal2; }
    const engine::Template& getSoundEffectZombieNormal3() const { return soundEffectZombieNormal3; }
    const engine::Template& getSoundEffectZombieFemale1() const { return soundEffectZombieFemale1; }
    const engine::Template& getSoundEffectZombieBossSnapperGrowl() const { return soundEffectZombieBossSnapperGrowl; }

    // The end sequence's progress, for the headless battle command.
    const BattleResult& battleResult() const { return battleResult_; }
    // Number of stars earned by the star award: 1 + star2reached + star3reached.
    int starsEarned() const { return 1 + (star2reached ? 1 : 0) + (star3reached ? 1 : 0); }
    // The slot list of a formation row (1 to 5) of either side.
    std::vector<engine::Vec3>& playerRow(int row);
    std::vector<engine::Vec3>& enemyRow(int row);

    // ------------------------------------------------------------------------------------------
    // Fields, in declaration order. Scene references are set by the scene; the controller never
    // creates them.
    ObjectRef admobAdObject;
    // The battle's coins are settled (credited, or forfeited by declining the save-coins offer).
    // Every crediting path checks and sets it, so a battle credits its coins at most once.
    bool returnedCoins = false;
    ObjectRef mainCameraGrp;
    ObjectRef victoryCameraGrp;
    engine::Ref<engine::UISceneLoader> currSceneLoader;
    engine::Ref<engine::UIView> viewloadingText;
    std::string currStage;
    bool gameStart = true;
    bool stageStart = false;
    engine::Ref<engine::UIView> viewGameStart;
    bool gameCompleted = false;
    bool gameWon = false;
    bool stageCompleted = false;
    float gameTime = 0.0f;
    bool sandboxMode = false;

    // victory result view
    engine::Ref<engine::UIView> viewStageCompleteSuccess;
    engine::Ref<engine::UIImage> backFadeStageCompleteSuccess;
    ObjectRef popupPanelStageCompleteSuccess;
    std::array<ObjectRef, 3> starsStageCompleteSuccess;
    engine::Ref<engine::UILabel> txt_GameCoins;
    engine::Ref<engine::UIButton> btnSelectStage;
    engine::Ref<engine::UIButton> btnHome;
    ObjectRef videoSectionStageCompleteSuccess;
    bool star2reached = false;
    bool star3reached = false;
    int gameCoins = 0;
    // new-unit announcement
    engine::Ref<engine::UIView> viewUnlockedNewUnit;
    engine::Ref<engine::UIImage> img_NewUnit;
    engine::Ref<engine::UILabel> text_NewUnit;
    std::string unitHandGun;  // sprite names
    std::string unitMachineGun;
    std::string unitRailGun;
    std::string unitBazooka;
    // double-coins offer
    engine::Ref<engine::UIView> viewDoubleCoins;
    engine::Ref<engine::UILabel> text_DoubleCoins;
    // defeat result view
    engine::Ref<engine::UIView> viewStageCompleteFail;
    engine::Ref<engine::UIImage> backFadeStageCompleteFail;
    ObjectRef popupPanelStageCompleteFail;
    engine::Ref<engine::UILabel> txt_GameCoinsFail;
    engine::Ref<engine::UIButton> btnSelectStageFail;
    engine::Ref<engine::UIButton> btnHomeFail;
    ObjectRef videoSectionStageCompleteFail;
    // save-coins offer
    engine::Ref<engine::UIView> viewHalfCoins;
    engine::Ref<engine::UILabel> text_HalfCoins;
    // sandbox result view
    engine::Ref<engine::UIView> viewStageCompleteSandbox;
    engine::Ref<engine::UIImage> backFadeStageCompleteSandbox;
    ObjectRef popupPanelStageCompleteSandbox;
    engine::Ref<engine::UILabel> text_SandboxWinner;  // which side won the sandbox battle
    // video notice, in-battle store
    engine::Ref<engine::UIView> viewVideoFail;
    engine::Ref<engine::UIView> viewShop;
    engine::Ref<engine::UIView> viewTopElements;

    engine::Ref<engine::UILabel> text_PlayerCoins;
    engine::Ref<engine::UILabel> text_PlayerGems;
    int playerGems = 0;

    engine::Ref<engine::AudioSource> sceneSoundSource;
    SoundClip soundBuy;
    SoundClip soundStars;
    SoundClip soundReady;
    SoundClip soundStart;
    SoundClip soundVictory;
    // Sound templates (pooled audio-source objects) that units spawn into "SoundEffects".
    engine::Template soundEffectMelee1;
    engine::Template soundEffectMelee2;
    engine::Template soundEffectMelee3;
    engine::Template soundEffectMeleeWeapon1;
    engine::Template soundEffectFireBullet1;
    engine::Template soundEffectZombieNormal1;
    engine::Template soundEffectZombieNormal2;
    engine::Template soundEffectZombieNormal3;
    engine::Template soundEffectZombieFemale1;
    engine::Template soundEffectZombieBossSnapperGrowl;

    std::array<ObjectRef, 10> spawnGuidesPlayer;
    std::array<ObjectRef, 10> spawnGuidesEnemy;
    std::vector<engine::Vec3> initPlayerPosRow1;
    std::vector<engine::Vec3> initPlayerPosRow2;
    std::vector<engine::Vec3> initPlayerPosRow3;
    std::vector<engine::Vec3> initPlayerPosRow4;
    std::vector<engine::Vec3> initPlayerPosRow5;
    std::vector<engine::Vec3> initEnemyPosRow1;
    std::vector<engine::Vec3> initEnemyPosRow2;
    std::vector<engine::Vec3> initEnemyPosRow3;
    std::vector<engine::Vec3> initEnemyPosRow4;
    std::vector<engine::Vec3> initEnemyPosRow5;

    engine::Template templatePlayer_1_StickFootSoldier;
    engine::Template templatePlayer_2_StickHandGun;
    engine::Template templatePlayer_3_StickMachineGun;
    engine::Template templatePlayer_4_StickRailGun;
    engine::Template templatePlayer_5_StickBazooka;
    engine::Template templateEnemy_1_ZombieFootSoldier;
    engine::Template templateEnemy_2_ZombieTankSoldier;
    engine::Template templateEnemy_3_ZombieHoodieSoldier;
    engine::Template templateEnemy_4_ZombieFootSoldierWithWeapon;
    engine::Template templateEnemy_5_ZombieDog;
    engine::Template templateEnemy_6_ZombieDogGold;
    engine::Template templateEnemy_7_ZombieHound;
    engine::Template templateEnemy_8_ZombieHoundBlack;
    engine::Template templateEnemyBoss_1_ZombieSnapper;
    engine::Template templateEnemyBoss_2_ZombieWolf;
    engine::Template templateEnemyBoss_3_ZombieCommoner;
    engine::Template templateEnemy_99_ZombieTonberry;
    engine::Template meleeHitFXPlayerTemplate;
    engine::Template meleeHitFXEnemyTemplate;

    int noPlayerUnits = 0;
    int noPlayerUnitsInit = 0;
    int noStickFootSoldier = 0;
    int noStickHandGun = 0;
    int noStickMachineGun = 0;
    int noStickRailGun = 0;
    int noStickBazooka = 0;
    int noEnemyUnits = 0;
    int noZombieFootSoldier = 0;
    int noZombieTankSoldier = 0;
    int noZombieHoodieSoldier = 0;
    int noZombieFootSoldierWeapon = 0;
    int noZombieBossSnapper = 0;
    // Declared for the dogs, hounds and the wolf and commoner bosses; no battle fields them.
    int noZombieDog = 0;
    int noZombieDogGold = 0;
    int noZombieHound = 0;
    int noZombieHoundBlack = 0;
    int noZombieBossWolf = 0;
    int noZombieBossCommoner = 0;

    std::vector<engine::GameObject*> allUnits;  // filled at a broadcast, used at once
    engine::Quat PLAYER_INIT_DIR;
    engine::Quat ENEMY_INIT_DIR;
    engine::Ref<engine::MeshCombiner> enemyMeshCombiner;
    std::vector<ObjectRef> enemyMeshObjsToCombine;
    std::vector<ObjectRef> enemyMeshObjsToRemove;

private:
    // Starts a routine of this controller on the real-time segment, bound to its object.
    void runRealtime(engine::Routine routine);
    // Places one player soldier in the first row with slots left (no slot left: not placed).
    void placePlayerUnit(const engine::Template& recipe);
    const engine::Template& enemyTemplate(EnemyForces::EnemyKind kind) const;
    std::array<std::vector<engine::Vec3>*, 5> playerRows();
    std::array<std::vector<engine::Vec3>*, 5> enemyRows();
    // Sends the message to every active object tagged "AI" (kept in allUnits).
    void broadcastToUnits(const std::string& message);
    void playOnSceneSource(const SoundClip& clip);
    void registerWithAdManager();
    // The advertising manager on admobAdObject, or nullptr when the scene runs without adverts.
    FarrowAdMobMgr* adManager() const;
    void addOfferOperations();
    // Steps shared by the gem and the video: the doubled reward, or the held coins saved.
    void creditDoubledReward();
    void creditHeldCoins();
    // A gem answers the open offer: without one the shop opens; with one it is spent and `credit`
    // pays, in one save. Once the coins are settled it only closes the offer.
    void answerWithGem(void (GameController::*closeOffer)(), void (GameController::*credit)());
    // The one place that credits the battle's coins; see GameControllerOffers.cpp.
    void settleBattleCoins(int amount);
    void leaveBattleTo(const std::string& scene);

    BattleResult battleResult_;
};

}  // namespace com::FarrowTK
