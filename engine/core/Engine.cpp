/*
 * Owns the scene objects and runs their life cycle. step() drives a frame: hooks for input,
 * physics and navigation, then pending Starts, Updates, LateUpdates, the drawing hooks, and last
 * the queued destructions and scene change. Objects built by instantiate() or a scene builder are
 * woken when the outermost construction ends; waking queues their components for Start, and
 * starting lists them for per-frame calls. Handlers may create or destroy objects, so the loops
 * that call them walk copies, swapped-out vectors or indexes.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/core/TimeScaleControl.h"
#include "engine/storage/KeyValueStore.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

// The newest engine becomes current and remembers the one before, which the destructor makes
// current again; nested engines therefore have to end in reverse order.
Engine::Engine(std::uint32_t seed) : random_(seed), scheduler_(time_), previous_(g_current) { g_current = this; }

Engine::~Engine() {
    if (!quit_) {
        scheduler_.killAll();
        // The copy keeps the objects alive and the walk steady while handlers run; destroying the
        // roots takes their children along.
        for (auto& object : std::vector<std::shared_ptr<GameObject>>(objects_)) {
            if (!object->transform().parent() && !object->destroyed_) destroyNow(*object);
        }
    }
    // Again, for whatever the OnDisable and OnDestroy handlers may have scheduled.
    scheduler_.killAll();
    tagged_.clear();
    objects_.clear();
    if (g_current == this) g_current = previous_;
}

std::size_t Engine::nextSystemSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

Engine& Engine::current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

// --- objects -------------------------------------------------------------------------------

GameObject* Engine::createObject(const std::string& name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(*this, name);
    GameObject* raw = object.get();
    raw->serial_ = ++objectSerial_;
    objects_.push_back(std::move(object));
    if (parent) raw->transform().setParent(&parent->transform());
    if (constructionDepth_ > 0) constructed_.emplace_back(raw);
    return raw;
}

GameObject* Engine::instantiate(const Template& recipe, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
    // Opened before the root is created, so that the root is noted in constructed_ too. A recipe
    // that instantiates others only raises the depth: the inner end lowers it from 2 to 1 and
    // returns, and the outer one wakes everything together.
    beginConstruction();
    GameObject* root = createObject(recipe.name, parent);
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    if (recipe.build) recipe.build(*root);
    endConstruction();
    return root;
}

void Engine::endConstruction() {
    if (--constructionDepth_ > 0) return;
    std::vector<Ref<GameObject>> built;
    built.swap(constructed_);  // a wake may build more: those are a construction of their own
    for (const auto& ref : built) {
        GameObject* object = ref.get();
        if (object && !object->destroyRequested_ && object->activeInHierarchy()) wake(*object);
    }
    built.clear();
    if (constructed_.empty()) constructed_.swap(built);  // its storage serves the next construction
}

void Engine::wake(GameObject& object) {
    if (constructionDepth_ > 0) return;  // woken when the construction ends
    // The components present now: the first `count` (handlers may only add more). The object is
    // kept alive through the handlers.
    const std::shared_ptr<GameObject> keepAlive = object.weak_from_this().lock();
    const std::size_t count = object.components_.size();
    for (std::size_t i = 0; i < count; ++i) wakeComponent(*object.components_[i]);
}

void Engine::wakeComponent(Component& component) {
    if (!component.awoken_) {
        // Set before Awake() so that a setEnabled(true) inside it takes effect at once, OnEnable
        // included; enableNotified_ then keeps the step below from delivering OnEnable twice.
        component.awoken_ = true;
        component.Awake();
    }
    if (component.enabled_ && !component.enableNotified_ && component.owner_->activeInHierarchy()) {
        component.enableNotified_ = true;
        if (!component.started_) queueStart(component);
        component.OnEnable();
    }
}

// The same component may be queued twice, by being disabled and enabled before its Start;
// runStarts() passes over the second entry because started_ is set by then.
void Engine::queueStart(Component& component) { startQueue_.emplace_back(&component); }

void Engine::destroy(GameObject* object) {
    if (!object || object->destroyRequested_) return;
    // The flag lets an object into the queue once; its OnDestroy normally waits for
    // completeDestruction() at the end of step().
    object->destroyRequested_ = true;
    ++destroyRequests_;
    destroyQueue_.push_back(object);
}

void Engine::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* root = &object->transform();
    while (root->parent()) root = root->parent();
    // Marked on the root because replaceScene() looks at persistent_ on roots alone; a kept child
    // keeps its whole tree.
    root->gameObject().persistent_ = true;
}

GameObject* Engine::find(const std::string& name) const {
    for (const auto& object : objects_) {
        if (object->name_ == name && !object->destroyed_ && object->activeInHierarchy()) return object.get();
    }
    return nullptr;
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> found;
    // Untagged objects are searched in the full list, others in tagged_. Both are in creation
    // order, so findWithTag() returns the first object this would list.
    if (tag == kUntagged) {
        for (const auto& object : objects_) {
            if (object->tag_ == tag && object->activeInHierarchy()) found.push_back(object.get());
        }
        return found;
    }
    for (GameObject* object : tagged_) {
        if (object->tag_ == tag && object->activeInHierarchy()) found.push_back(object);
    }
    return found;
}

GameObject* Engine::findWithTag(const std::string& tag) const {
    if (tag == kUntagged) {
        for (const auto& object : objects_) {
            if (object->tag_ == tag && object->activeInHierarchy()) return object.get();
        }
        return nullptr;
    }
    for (GameObject* object : tagged_) {
        if (object->tag_ == tag && object->activeInHierarchy()) return object;
    }
    return nullptr;
}

void Engine::noteTagged(GameObject& object) {
    // Usually the newest object; one tagged later goes to its place in the order of creation.
    const auto at = std::upper_bound(tagged_.begin(), tagged_.end(), object.serial_,
                                     [](std::uint64_t serial, const GameObject* o) { return serial < o->serial_; });
    tagged_.insert(at, &object);
}

void Engine::forgetDestroyedObjects() {
    // tagged_ goes first: its plain pointers are read here, and erasing from objects_ may free
    // what they point to.
    std::erase_if(tagged_, [](const GameObject* o) { return o->destroyed_; });
    std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return o->destroyed_; });
}

void Engine::destroyNow(GameObject& object) {
    if (object.destroyed_) return;
    object.destroyRequested_ = true;
    // Children go first, each through all the steps below. The list is copied because every child
    // ends by detaching itself with setParent(nullptr).
    for (Transform* child : std::vector<Transform*>(object.transform().children())) destroyNow(child->gameObject());
    scheduler_.killBoundTo(&object);
    const std::shared_ptr<GameObject> keepAlive = object.weak_from_this().lock();
    const std::size_t count = object.components_.size();  // as in wake()
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = object.components_[i].get();
        // OnDisable answers an OnEnable already delivered, and OnDestroy an Awake; a component
        // that never woke hears neither.
        if (component->enableNotified_) {
            component->enableNotified_ = false;
            component->OnDisable();
        }
        if (component->awoken_) component->OnDestroy();
    }
    object.destroyed_ = true;  // from here on no component of it rejoins the per-frame calls
    for (const auto& component : object.components_) forgetBehaviour(*component);
    object.transform().setParent(nullptr);
}

void Engine::completeDestruction() {
    if (destroyQueue_.empty()) return;
    std::vector<GameObject*> queue;
    queue.swap(destroyQueue_);
    for (GameObject* object : queue) destroyNow(*object);
    forgetDestroyedObjects();
}

// --- scenes --------------------------------------------------------------------------------

void Engine::registerScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

void Engine::onSceneLoaded(std::function<void(const std::string&)> listener) {
    sceneListeners_.push_back(std::move(listener));
}

void Engine::loadSceneNow(const std::string& name) {
    if (!hasScene(name)) throw std::invalid_argument("unknown scene: " + name);
    replaceScene(name);
}

bool Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) return false;
    // Only noted: step() replaces the scene when its frame is over, and a second call before then
    // overwrites the first.
    pendingScene_ = name;
    return true;
}

void Engine::replaceScene(std::string name) {  // by value: callers pass pendingScene_, cleared below
    for (auto& object : std::vector<std::shared_ptr<GameObject>>(objects_)) {
        if (!object->transform().parent() && !object->persistent_) destroyNow(*object);
    }
    // Requests for objects just destroyed leave the queue before those objects can be freed;
    // requests for surviving objects stay.
    destroyQueue_.erase(
        std::remove_if(destroyQueue_.begin(), destroyQueue_.end(), [](GameObject* o) { return o->destroyed_; }),
        destroyQueue_.end());
    forgetDestroyedObjects();
    activeScene_ = name;
    // Cleared before the builder runs, so a loadScene() from the builder or a listener is kept for
    // the end of the next frame.
    pendingScene_.clear();
    // A copy, because the builder may register a scene under its own name and replace the function
    // being run.
    const SceneBuilder builder = scenes_.at(name);
    beginConstruction();
    builder(*this);
    endConstruction();
    // By index: a listener may register another (a system created on first use).
    for (std::size_t i = 0; i < sceneListeners_.size(); ++i) sceneListeners_[i](name);
    // The new scene's first-frame step comes now, so that it is never drawn nor given input in
    // the state it was built in (a title without its privacy gate, a stage map with every stage open).
    runStarts();
}

// --- frame loop ----------------------------------------------------------------------------

void Engine::addFrameHook(FramePhase phase, std::function<void()> hook) {
    // Held by pointer: the vector may grow while a hook runs, and the function stays where it is.
    hooks_[static_cast<std::size_t>(phase)].push_back(std::make_unique<std::function<void()>>(std::move(hook)));
}

void Engine::runHooks(FramePhase phase) {
    const auto& hooks = hooks_[static_cast<std::size_t>(phase)];
    for (std::size_t i = 0; i < hooks.size(); ++i) (*hooks[i])();  // by index: a hook may add another
}

void Engine::runStarts() {
    // By index: a Start may wake further components, which start in the same frame.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* component = startQueue_[i].get();
        // A component disabled since it was queued is dropped here; enabling it queues it again,
        // as its OnDisable reset enableNotified_.
        if (!component || component->started_ || !component->awoken_ || !component->isActiveAndEnabled()) continue;
        if (component->owner_->destroyRequested_) continue;
        component->started_ = true;
        component->startOrder_ = ++startCount_;
        // Listed before Start() runs, and with step() calling runStarts() ahead of updates_.run(),
        // the first Update follows in the same frame.
        updates_.add(*component);
        lateUpdates_.add(*component);
        component->Start();
    }
    startQueue_.clear();
}

void Engine::forgetBehaviour(const Component& component) {
    if (!component.started_) return;
    updates_.forget(component);
    lateUpdates_.forget(component);
}

void Engine::rejoinBehaviours(Component& component) {
    if (!component.started_ || !component.enabled_ || component.owner_->destroyed_) return;
    updates_.rejoin(component);
    lateUpdates_.rejoin(component);
}

void Engine::step(float realSeconds) {
    if (quit_) return;
    TimeScaleControl* speed = findSystem<TimeScaleControl>();
    // While paused, nothing of the frame happens: queued destructions and a pending scene wait
    // too.
    if (speed && speed->paused()) return;
    if (speed) speed->beforeFrame(time_);
    time_.beginFrame(realSeconds);
    runHooks(FramePhase::Input);
    runHooks(FramePhase::Physics);
    runHooks(FramePhase::Navigation);
    runStarts();
    updates_.run(time_.deltaTime());
    scheduler_.runSegment(Segment::Update);
    runHooks(FramePhase::Animation);
    lateUpdates_.run(time_.deltaTime());
    scheduler_.runSegment(Segment::LateUpdate);
    scheduler_.runSegment(Segment::RealtimeUpdate);
    scheduler_.runSlowUpdateIfDue();
    runHooks(FramePhase::Tweens);
    runHooks(FramePhase::UI);
    runHooks(FramePhase::Render);
    if (speed) speed->afterFrame(time_);
    // After rendering, so objects destroyed during the frame last to its end; the scene change
    // follows, with the old scene's requests already carried out.
    completeDestruction();
    if (!pendingScene_.empty()) replaceScene(pendingScene_);
}

void Engine::runFrames(int frames, float realSeconds) {
    for (int i = 0; i < frames && !quit_; ++i) step(realSeconds);
}

bool Engine::runUntil(const std::function<bool()>& condition, std::int64_t maxFrames) {
    for (std::int64_t i = 0; i < maxFrames && !quit_; ++i) {
        if (condition()) return true;
        step();
    }
    // Checked once more after the last step: a maxFrames of 3 allows up to 3 steps and 4 checks,
    // and a maxFrames of 0 only checks.
    return condition();
}

void Engine::quit() {
    if (quit_) return;
    for (auto& object : std::vector<std::shared_ptr<GameObject>>(objects_)) {
        if (object->destroyed_ || !object->activeInHierarchy()) continue;
        for (const auto& component : std::vector<std::shared_ptr<Component>>(object->components_)) {
            if (component->awoken_ && component->enabled_) component->OnApplicationQuit();
        }
    }
    scheduler_.killAll();
    // Copied anew, so objects made by the quit handlers go as well; persistent ones are not
    // spared.
    for (auto& object : std::vector<std::shared_ptr<GameObject>>(objects_)) {
        if (!object->transform().parent()) destroyNow(*object);
    }
    tagged_.clear();
    objects_.clear();
    destroyQueue_.clear();
    quit_ = true;
}

// --- storage -------------------------------------------------------------------------------

void Engine::setPrefs(std::unique_ptr<KeyValueStore> store) { prefs_ = std::move(store); }

KeyValueStore& Engine::prefs() {
    // Without a store from setPrefs(), the first use makes one in memory. A later setPrefs()
    // destroys it, so keep no reference from here across that call.
    if (!prefs_) prefs_ = KeyValueStore::openInMemory();
    return *prefs_;
}

}  // namespace engine
