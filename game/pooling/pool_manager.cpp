#include "game/pooling/pool_manager.h"

#include "engine/core/type_name.h"
#include "engine/log/log.h"
#include "game/pooling/i_initable.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

namespace hc::game {
namespace {

[[noreturn]] void ThrowNoSuchPool(std::string_view poolName) {
    throw std::runtime_error("No such pool named " + std::string(poolName));
}

} // namespace

PoolManager::PoolManager() = default;

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

void PoolManager::OnStart() {
    slowUpdateProc.emplace([this] { DebugSlowUpdate(); }, kDebugInterval);
    autoFillUpdateProc.emplace([this] { AutoFillSlowUpdate(); }, kAutoFillInterval);
}

void PoolManager::OnPhysicsStep() {
    if (!slowUpdateProc)
        return;
    slowUpdateProc->ProceedOnFixedUpdate();
    if (autoFillUpdateProc)
        autoFillUpdateProc->ProceedOnFixedUpdate();
}

// ---------------------------------------------------------------------------------------------------------
// Setting up pools

void PoolManager::InitPoolingPrefab(const Component& component, int initialCount) {
    InitPoolingPrefab(component.GetObject(), initialCount);
}

void PoolManager::InitPoolingPrefab(const SceneObject& prefab, int initialCount) {
    const std::string& name = prefab.GetName();
    // A second template of the same name shares the pool of the first, so this check comes before any
    // check of the template itself.
    if (storage.contains(name))
        return;
    if (name.find("(Clone)") != std::string::npos)
        throw std::runtime_error("Prefab based objects are only allowed");
    // Copies are cloned by name, so only the registered template's own prototype is a faithful source; a
    // hand-made object of the same name would silently pool something else.
    if (GetEngine().GetTemplates().GetPrototype(name) != &prefab)
        throw std::runtime_error("Prefab based objects are only allowed: '" + name + "' is not a template");

    PoolConfig config;
    config.Prefab = &prefab;
    config.InitialCount = initialCount;
    config.PoolName = name;
    for (const Component* component : prefab.GetAllComponents())
        if (dynamic_cast<const IInitable*>(component))
            config.InitableComponents.emplace_back(typeid(*component));
    InitCustomConfig(std::move(config));
}

void PoolManager::InitCustomConfig(PoolConfig config) {
    const std::string name = config.PoolName;
    SceneObject& holder = GetEngine().CreateObject(name + "_Pool");
    Reparent(holder, &GetObject(), Vec3(0.0f));
    config.wrapper = &holder;

    // The configuration is entered before any copy is made: should a clone fail part-way, the pool stays
    // whole (configuration, holder and the copies made so far) instead of half-registered.
    PoolConfig& registered = poolConfigsByName.emplace(name, std::move(config)).first->second;
    std::vector<Handle<SceneObject>>& vacant = storage[name];
    registered.VacantObjects = &vacant;
    vacant.reserve(static_cast<size_t>(std::max(registered.InitialCount, 0)));
    for (int i = 0; i < registered.InitialCount; ++i)
        vacant.emplace_back(&InitObject(registered));
}

SceneObject& PoolManager::InitObject(PoolConfig& config) {
    SceneObject& copy = GetEngine().Clone(config.PoolName);
    Reparent(copy, config.Wrapper(), Vec3(0.0f));
    copy.SetActive(false);
    ++TotalItemsCount;
    return copy;
}

// ---------------------------------------------------------------------------------------------------------
// Taking

SceneObject& PoolManager::GetFromPool(const SceneObject& prefab) {
    return GetFromPool(prefab, Vec3(0.0f), math::Identity());
}

SceneObject& PoolManager::GetFromPool(const SceneObject& prefab, const Vec3& position, const Quat& rotation) {
    // One lookup by name on the warm path; a pool is set up only when the name is new.
    PoolConfig* config = GetConfig(prefab.GetName());
    if (!config) {
        InitPoolingPrefab(prefab, 2);
        config = GetConfig(prefab.GetName());
    }
    return Take(*config, position, rotation);
}

SceneObject& PoolManager::GetFromPoolNotInitable(std::string_view poolName, const Vec3& position,
                                                 const Quat& rotation) {
    PoolConfig* config = GetConfig(poolName);
    if (!config)
        ThrowNoSuchPool(poolName);
    return Take(*config, position, rotation);
}

SceneObject& PoolManager::Take(PoolConfig& config, const Vec3& position, const Quat& rotation) {
    std::vector<Handle<SceneObject>>& vacant = *config.VacantObjects;

    // A vacant copy destroyed behind the pool's back is dropped rather than handed out.
    while (!vacant.empty() && !vacant.back())
        vacant.pop_back();
    if (vacant.empty()) {
        PoolFillRequest now{&vacant, &config, 1};
        CompleteRequest(now);
    }
    if (vacant.empty())
        ThrowNoSuchPool(config.PoolName);

    SceneObject& copy = *vacant.back();
    Reparent(copy, nullptr, position);
    copy.SetRotation(rotation);

    itemsInUse.emplace(copy.GetRegistryId(), &config);
    activeItems.emplace_back(&copy);
    if (IsDebug)
        debugItemsInUse[copy.GetRegistryId()] = static_cast<float>(GetEngine().GetTime().GetTimeSinceSceneLoad());
    vacant.pop_back();
    if (vacant.empty())
        fillRequests.push_back({&vacant, &config, 3});
    ++config.itemsInUse;

    copy.SetActive(true);
    try {
        CallInit(config, copy, true);
    } catch (...) {
        ++ItemInUseCount;
        // The caller never receives the copy, so it would stay taken for ever: give it back, then pass the
        // failure on. A second failure while giving it back is only logged; the first is the one to see.
        try {
            ReturnToPool(&copy);
        } catch (const std::exception& e) {
            Log::Error("PoolManager: returning " + copy.GetName() + " after its Init failed: " + e.what(), &copy);
        } catch (...) {
            Log::Error("PoolManager: returning " + copy.GetName() + " after its Init failed", &copy);
        }
        throw;
    }
    ++ItemInUseCount;
    return copy;
}

int PoolManager::CompleteRequest(PoolFillRequest& request) {
    PoolConfig& config = *request.Config;
    std::vector<Handle<SceneObject>>& vacant = *request.VacantObjects;
    if (config.itemsInUse >= config.MaximumCount)
        ForgetDestroyedCopies(config);
    if (config.itemsInUse >= config.MaximumCount) {
        Log::Warning("PoolManager: pool, named " + config.PoolName + " exceed maximum object count " +
                     std::to_string(config.MaximumCount));
        return 0;
    }
    const int target = std::min(config.MaximumCount, config.itemsInUse + static_cast<int>(vacant.size()) + 1);
    int created = 0;
    while (created < target - config.itemsInUse - static_cast<int>(vacant.size())) {
        vacant.emplace_back(&InitObject(config));
        ++created;
    }
    return created;
}

void PoolManager::ForgetDestroyedCopies(PoolConfig& config) {
    // A taken copy that someone destroyed would count against the maximum for ever and could never be
    // returned; forget it here, where the count matters, rather than on every take.
    for (auto it = itemsInUse.begin(); it != itemsInUse.end();) {
        if (it->second == &config && !ObjectRegistry::Resolve(it->first)) {
            debugItemsInUse.erase(it->first);
            it = itemsInUse.erase(it);
            --config.itemsInUse;
            --ItemInUseCount;
        } else {
            ++it;
        }
    }
    std::erase_if(activeItems, [](const Handle<SceneObject>& copy) { return copy.IsEmpty(); });
}

void PoolManager::AutoFillSlowUpdate() {
    if (fillRequests.empty())
        return;
    PoolFillRequest& first = fillRequests.front();
    first.ToFillCount -= CompleteRequest(first);
    if (first.ToFillCount <= 0)
        fillRequests.pop_front();
}

void PoolManager::DebugSlowUpdate() {
    if (!IsDebug)
        return;
    DebugArray.clear();
    for (const Handle<SceneObject>& copy : activeItems)
        if (copy && debugItemsInUse.contains(copy->GetRegistryId()))
            DebugArray.push_back(copy);
}

// ---------------------------------------------------------------------------------------------------------
// Returning

bool PoolManager::ReturnToPool(Component* component) {
    return ReturnToPool(component ? &component->GetObject() : nullptr);
}

bool PoolManager::ReturnToPool(SceneObject* object) {
    if (!object)
        return false;
    if (!itemsInUse.contains(object->GetRegistryId()))
        return object->IsChildOf(GetObject());

    eventProcessor.InvokeBeforeReturnToPoolEvents(*object);
    // A callback may have returned the copy itself; the bookkeeping below must then not run twice.
    auto entry = itemsInUse.find(object->GetRegistryId());
    if (entry == itemsInUse.end())
        return true;

    object->SetActive(false);
    PoolConfig& config = *entry->second;
    --config.itemsInUse;
    // A failing DeInit still reaches the caller, but only once the copy is back in its pool: stopping half
    // way would leave a hidden copy counted as taken, and a second return would count it off twice.
    std::exception_ptr failure;
    try {
        CallInit(config, *object, false);
    } catch (...) {
        failure = std::current_exception();
    }

    // Erased by key, not through the entry found above: a DeInit may have taken or returned other copies.
    if (itemsInUse.erase(object->GetRegistryId()) != 0) {
        if (auto active = std::find(activeItems.begin(), activeItems.end(), object); active != activeItems.end())
            activeItems.erase(active);
        if (IsDebug)
            debugItemsInUse.erase(object->GetRegistryId());
        config.VacantObjects->emplace_back(object);
        Reparent(*object, config.Wrapper(), Vec3(0.0f));
        --ItemInUseCount;
    }
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

bool PoolManager::ReturnToPoolWithDelay(Component* component, float timeDelay) {
    return ReturnToPoolWithDelay(component ? &component->GetObject() : nullptr, timeDelay);
}

bool PoolManager::ReturnToPoolWithDelay(SceneObject* object, float timeDelay) {
    if (!object || !itemsInUse.contains(object->GetRegistryId()))
        return false;
    StartRoutine(ReturnAfter(object, timeDelay));
    return true;
}

Routine PoolManager::ReturnAfter(Handle<SceneObject> object, float timeDelay) {
    co_await Wait(timeDelay);
    // Not cancelled by an earlier return: whatever the copy went through meanwhile, it is returned if it
    // is taken now (an empty handle, for a copy destroyed meanwhile, returns nothing).
    ReturnToPool(object.Get());
}

bool PoolManager::AddBeforeReturnEvent(Component* component, PoolEvent poolEvent) {
    return AddBeforeReturnEvent(component ? &component->GetObject() : nullptr, poolEvent);
}

bool PoolManager::AddBeforeReturnEvent(SceneObject* object, PoolEvent poolEvent) {
    if (!object || !itemsInUse.contains(object->GetRegistryId()))
        return false;
    eventProcessor.AddBeforeReturnToPoolEvent(*object, poolEvent);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Lookups and helpers

PoolManager::PoolConfig* PoolManager::GetConfig(const SceneObject& prefab) { return GetConfig(prefab.GetName()); }

PoolManager::PoolConfig* PoolManager::GetConfig(std::string_view poolName) {
    auto found = poolConfigsByName.find(poolName);
    return found == poolConfigsByName.end() ? nullptr : &found->second;
}

const SceneObject* PoolManager::PrefabOf(const SceneObject* object) const {
    if (!object)
        return nullptr;
    auto found = itemsInUse.find(object->GetRegistryId());
    return found == itemsInUse.end() ? nullptr : found->second->Prefab.Get();
}

void PoolManager::Reparent(SceneObject& object, SceneObject* parent, const Vec3& worldPosition) {
    // A UI element's rectangle pose is relative to its parent's rectangle: keeping its world pose would
    // distort it, so it keeps its local pose instead.
    object.SetParent(parent, object.GetRectPose() == nullptr);
    object.SetPosition(worldPosition);
}

void PoolManager::CallInit(const PoolConfig& config, SceneObject& copy, bool init) {
    const std::vector<std::type_index>& types = config.InitableComponents;
    for (size_t t = 0; t < types.size(); ++t) {
        // A type listed twice (two components of it) would otherwise call each of them twice.
        if (std::find(types.begin(), types.begin() + static_cast<std::ptrdiff_t>(t), types[t]) !=
            types.begin() + static_cast<std::ptrdiff_t>(t))
            continue;
        // By index: Init may add components to the copy.
        for (size_t c = 0; c < copy.GetComponentCount(); ++c) {
            Component* component = copy.GetComponentAt(c);
            if (!component || component->IsBeingDestroyed() || std::type_index(typeid(*component)) != types[t])
                continue;
            if (auto* initable = dynamic_cast<IInitable*>(component)) {
                if (init)
                    initable->Init();
                else
                    initable->DeInit();
            }
        }
    }
}

void PoolManager::WarnMissingComponent(const SceneObject& copy, const std::type_info& type) {
    Log::Warning("PoolManager: " + copy.GetName() + " carries no " + ShortTypeName(type) +
                     "; the copy went back to its pool",
                 &copy);
}

} // namespace hc::game
