// The game's singleton helpers. `TSingleton<T>` is a plain singleton made on first use;
// `TSceneSingleton<T>` is a scene component found in the scene or placed on an object of its own
// that survives scene loads; `SingletonComponent<T>` is a component that registers itself as the
// one instance of its type. Managers reach their instance through `S()`.
//
// Creation takes one lock per type (double-checked: no lock once the instance exists). Scene
// singletons are made with scene operations, so on the main thread.
#pragma once

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>

namespace tess {
class Scene;
}

namespace Pexil {

class ISingleton {
public:
    virtual ~ISingleton() = default;
    virtual void OnSingletonInit() {}
};

template <class T> class TSingleton : public ISingleton {
public:
    static T& S()
    {
        if (T* instance = s_instance.load(std::memory_order_acquire)) return *instance;
        std::lock_guard lock(s_lock);
        if (!s_instance.load(std::memory_order_relaxed)) {
            m_Instance = std::make_unique<T>();
            // Stored before its init runs, so that code reached from there gets this instance.
            s_instance.store(m_Instance.get(), std::memory_order_release);
            m_Instance->OnSingletonInit();
        }
        return *s_instance.load(std::memory_order_acquire);
    }
    // A new instance in place of the old one, which is destroyed.
    static T& ResetInstance()
    {
        auto fresh = std::make_unique<T>();
        T* raw = fresh.get();
        s_instance.store(raw, std::memory_order_release);
        std::swap(m_Instance, fresh);
        raw->OnSingletonInit();
        return *raw;
    }
    static bool HasInstance() { return s_instance.load() != nullptr; }

private:
    static inline std::unique_ptr<T> m_Instance;
    static inline std::atomic<T*> s_instance{nullptr};
    static inline std::mutex s_lock;
};

// Finds scene objects by '/'-separated paths, building them when asked.
class SceneObjectHelper {
public:
    // The walk starts at the scene's top level; `root` is not used. The object built for the first
    // segment survives scene loads when `dontDestroy` is set.
    static tess::Node* FindSceneObject(tess::Node* root, std::string_view path, bool build, bool dontDestroy);
};

// Where a scene singleton lives: a class that declares
//     static constexpr const char* kSceneSingletonPath = "Managers/Push";
// has its component placed on that object.
template <class K>
concept HasSceneSingletonPath = requires { K::kSceneSingletonPath; };

class SceneSingleton : public tess::Component {
public:
    static bool isApplicationQuit() { return m_IsApplicationQuit; }
    static void SetApplicationQuit(bool quit) { m_IsApplicationQuit = quit; }

    // The scene singletons are looked for in and made in: the running application's scene by
    // default.
    static tess::Scene* LoadedScene();
    static void SetSceneSource(std::function<tess::Scene*()> source);

    // An active component K of the scene, or one placed by K's path, or one on a new object
    // "Singleton of K" that survives scene loads; its `OnSingletonInit` runs. None while quitting.
    template <class K> static K* CreateSceneSingleton()
    {
        if (m_IsApplicationQuit) return nullptr;
        K* instance = nullptr;
        if (auto* scene = LoadedScene()) instance = FindActive<K>(*scene);
        if (!instance) {
            if constexpr (HasSceneSingletonPath<K>)
                instance = CreateComponentOnSceneObject<K>(K::kSceneSingletonPath, true);
        }
        if (!instance) {
            auto* node = NewRootObject("Singleton of " + SimpleName<K>(), true);
            if (!node) return nullptr;
            instance = node->template AddComponent<K>();
        }
        instance->OnSingletonInit();
        return instance;
    }
    template <class K> static K* CreateComponentOnSceneObject(std::string_view path, bool dontDestroy)
    {
        auto* node = SceneObjectHelper::FindSceneObject(nullptr, path, true, dontDestroy);
        if (!node) node = NewRootObject("Singleton of " + SimpleName<K>(), dontDestroy);
        return node ? node->template AddComponent<K>() : nullptr;
    }

    // The type's name without its namespace.
    template <class K> static std::string SimpleName() { return StripNamespace(FullName<K>()); }
    template <class K> static std::string FullName() { return Demangle(typeid(K).name()); }

private:
    friend class SceneObjectHelper;
    template <class K> static K* FindActive(tess::Scene& scene);
    static tess::Node* NewRootObject(const std::string& name, bool dontDestroy);
    static std::string Demangle(const char* name);
    static std::string StripNamespace(const std::string& name);
    static inline bool m_IsApplicationQuit = false;
};

tess::Node* SceneRoot(tess::Scene& scene);

template <class K> K* SceneSingleton::FindActive(tess::Scene& scene)
{
    return SceneRoot(scene)->GetComponentInChildren<K>(false);
}

template <class T> class TSceneSingleton : public SceneSingleton, public ISingleton {
public:
    // Found or made on first use, and again once its object was destroyed.
    static T* S()
    {
        if (T* instance = m_Instance.Get()) return instance;
        std::lock_guard lock(s_lock);
        if (!m_Instance) m_Instance = CreateSceneSingleton<T>();
        return m_Instance.Get();
    }
    // Destroys the instance's object at once and forgets it.
    virtual void Reset();

private:
    static inline tess::Ref<T> m_Instance;
    static inline std::mutex s_lock;
};

void DestroyObjectNow(tess::Node& node);

template <class T> void TSceneSingleton<T>::Reset()
{
    if (auto* node = NodeOrNull()) DestroyObjectNow(*node);
    m_Instance.Reset();
}

// A component that registers itself, when created, as the one instance of its type.
template <class T> class SingletonComponent : public tess::Component {
public:
    static T* S()
    {
        if (!m_Instance) {
            if (auto* scene = SceneSingleton::LoadedScene()) {
                m_Instance = SceneRoot(*scene)->GetComponentInChildren<T>(false);
                if (auto* found = m_Instance.Get()) found->Initialize();
            }
        }
        if (!m_Instance)
            tess::Log::Warn("[SingletonComponent] Returning null instance for component of type {}.",
                            SceneSingleton::FullName<T>());
        return m_Instance.Get();
    }
    static bool Exists() { return static_cast<bool>(m_Instance); }
    // False when another component of the type is registered.
    bool SetInstance()
    {
        T* self = GetNode().template GetComponent<T>();
        if (m_Instance && m_Instance.Get() != self) {
            tess::Log::Warn("[SingletonComponent] m_Instance already set for type {}", SceneSingleton::FullName<T>());
            return false;
        }
        m_Instance = self;
        Initialize();
        return true;
    }
    void Initialize()
    {
        if (initialized) return;
        initialized = true;
        OnInitialize();
    }

protected:
    void OnCreate() override { SetInstance(); }
    void OnDestroy() override
    {
        if (m_Instance.Get() == this) m_Instance.Reset();
    }
    virtual void OnInitialize() {}

private:
    static inline tess::Ref<T> m_Instance;
    bool initialized = false;
};

}  // namespace Pexil
