#pragma once
// The engine: owns every scene object, the clock, the random source, the routine scheduler, the
// scene registry and the key-value store, and runs the frame loop.
//
// One frame, in order: input -> physics -> navigation -> first-frame (Start) notifications,
// Update behaviours and per-frame routines -> animation -> LateUpdate behaviours and late routines
// -> real-time and slow-update routines -> tweens -> UI -> render -> end of frame (destruction
// completes, a requested scene load happens). A scene's objects get their Start as the scene is
// built, before it is first drawn or given input.
// The player's TimeScaleControl, once there is one, speeds the frame up and a pause skips it.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/BehaviourList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/routines/Scheduler.h"

namespace engine {

class KeyValueStore;

enum class FramePhase { Input, Physics, Navigation, Animation, Tweens, UI, Render };

class Engine {
public:
    static constexpr float kFixedFrame = 1.0f / 60.0f;

    explicit Engine(std::uint32_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this run (the most recently constructed one that is still alive).
    static Engine& current();
    static Engine* currentOrNull();

    Time& time() { return time_; }
    // Whether anything draws this engine's frames: true unless a headless run says otherwise
    // before it builds its scene. Work that only the picture reads (a health bar following its
    // unit, the battle bar's texts) is left out of frames that nobody draws.
    void setDrawn(bool drawn) { drawn_ = drawn; }
    bool drawn() const { return drawn_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }

    // --- objects ---
    GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
    GameObject* instantiate(const Template& recipe, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    // Destruction completes at the end of the frame: until then the object still exists.
    void destroy(GameObject* object);
    void dontDestroyOnLoad(GameObject* object);
    // The first active object of that name / every active object with that tag, in creation order.
    GameObject* find(const std::string& name) const;
    std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag) const;
    GameObject* findWithTag(const std::string& tag) const;
    std::size_t objectCount() const { return objects_.size(); }
    // Goes up whenever an object's layer changes (systems that index objects by layer check it).
    std::uint64_t layerChangeCount() const { return layerChanges_; }
    // Goes up with every destruction request (the object's components hear of it only when the
    // destruction completes).
    std::uint64_t destroyRequestCount() const { return destroyRequests_; }
    // Every object, active or not, in creation order (the window renderer walks them to draw).
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }

    // --- scenes ---
    using SceneBuilder = std::function<void(Engine&)>;
    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const { return scenes_.count(name) != 0; }
    // Builds the scene at once in place of the current one and starts its objects (use before the
    // first frame).
    void loadSceneNow(const std::string& name);
    // Replaces the current scene at the end of this frame (its objects started at once). Returns
    // false for an unknown scene.
    bool loadScene(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    const std::string& pendingSceneName() const { return pendingScene_; }
    // Called after each scene has been built (systems reset their per-scene state here).
    void onSceneLoaded(std::function<void(const std::string&)> listener);

    // --- frame loop ---
    void addFrameHook(FramePhase phase, std::function<void()> hook);
    void step(float realSeconds = kFixedFrame);
    void runFrames(int frames, float realSeconds = kFixedFrame);
    // Runs fixed frames until the condition holds or the frame budget is spent; true if it held.
    bool runUntil(const std::function<bool()>& condition, std::int64_t maxFrames);

    // Sends the application-quit notification to every active component, then destroys
    // everything. Idempotent.
    void quit();
    bool hasQuit() const { return quit_; }

    // --- systems ---
    // The engine's one instance of a system (physics, navigation, animation, ...), created on first
    // use as T(Engine&); a system registers its frame hooks in its constructor. Systems outlive
    // every scene object.
    template <class T>
    T& system() {
        if (T* existing = findSystem<T>()) return *existing;
        auto created = std::make_shared<T>(*this);
        T& ref = *created;
        systems_.add(systemSlot<T>(), std::move(created));
        return ref;
    }
    template <class T>
    T* findSystem() const {
        return static_cast<T*>(systems_.find(systemSlot<T>()));
    }

    // --- storage ---
    void setPrefs(std::unique_ptr<KeyValueStore> store);
    KeyValueStore& prefs();

private:
    friend class GameObject;
    friend class Component;

    void beginConstruction() { ++constructionDepth_; }
    void endConstruction();
    void wake(GameObject& object);
    void wakeComponent(Component& component);
    void queueStart(Component& component);
    void runStarts();
    void runHooks(FramePhase phase);
    void completeDestruction();
    void destroyNow(GameObject& object);
    void forgetBehaviour(const Component& component);
    void rejoinBehaviours(Component& component);
    void replaceScene(std::string name);
    void noteTagged(GameObject& object);
    void forgetDestroyedObjects();

    // The systems by a number given to each system class on first use (a frame looks several up,
    // and hashing a type's name each time costs more than the look-up's work).
    class Systems {
    public:
        Systems() = default;
        Systems(const Systems&) = delete;
        Systems& operator=(const Systems&) = delete;
        ~Systems() {
            while (!owned_.empty()) owned_.pop_back();  // the latest first: it may use earlier ones
        }
        void* find(std::size_t slot) const { return slot < bySlot_.size() ? bySlot_[slot] : nullptr; }
        void add(std::size_t slot, std::shared_ptr<void> system) {
            if (slot >= bySlot_.size()) bySlot_.resize(slot + 1, nullptr);
            bySlot_[slot] = system.get();
            owned_.push_back(std::move(system));
        }

    private:
        std::vector<std::shared_ptr<void>> owned_;  // in creation order
        std::vector<void*> bySlot_;
    };
    static std::size_t nextSystemSlot();
    template <class T>
    static std::size_t systemSlot() {
        static const std::size_t slot = nextSystemSlot();
        return slot;
    }

    Systems systems_;  // destroyed after the objects
    Time time_;
    Random random_;
    Scheduler scheduler_;
    std::vector<std::shared_ptr<GameObject>> objects_;  // creation order
    // The objects ever given a tag, in creation order: the searches by tag look at these only
    // (a battle's hundred units look up their goal among a thousand objects, most untagged).
    std::vector<GameObject*> tagged_;
    std::uint64_t objectSerial_ = 0;
    std::vector<Ref<GameObject>> constructed_;
    int constructionDepth_ = 0;
    std::uint64_t layerChanges_ = 0;
    std::uint64_t destroyRequests_ = 0;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Ref<Component>> startQueue_;  // woken components waiting for their first frame
    // Started components that may have Update / LateUpdate work; components without the work drop
    // out after one call.
    BehaviourList updates_{false};
    BehaviourList lateUpdates_{true};
    std::uint64_t startCount_ = 0;
    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::vector<std::function<void(const std::string&)>> sceneListeners_;
    // By phase, in the order added. Each hook stays where it is: a hook may add another (a system
    // created on first use), which runs in the same pass when it is of the same phase.
    static constexpr std::size_t kPhaseCount = static_cast<std::size_t>(FramePhase::Render) + 1;
    std::array<std::vector<std::unique_ptr<std::function<void()>>>, kPhaseCount> hooks_;
    std::unique_ptr<KeyValueStore> prefs_;
    Engine* previous_ = nullptr;
    bool quit_ = false;
    bool drawn_ = true;
};

}  // namespace engine
