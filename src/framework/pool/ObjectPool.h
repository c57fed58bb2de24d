// Named object pools. A pool holds objects under names; `Spawn` hands one out and counts it,
// `Unspawn` hands it back. In a multi-spawn pool one object may be out many times at once.
// Objects that nobody holds are idle: the pool releases them when they have been idle for the
// expire time (at its auto-release checks) or when it holds more than its capacity; an object
// that is out is never released.
#pragma once

#include "engine/core/Time.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tess {

class PoolObject {
public:
    PoolObject(std::string name, const void* target) : m_name(std::move(name)), m_target(target) {}
    virtual ~PoolObject() = default;

    const std::string& Name() const { return m_name; }
    // What the object stands for (a texture, a collection); pools find objects by it.
    const void* Target() const { return m_target; }
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    int Priority() const { return m_priority; }
    void SetPriority(int priority) { m_priority = priority; }
    int SpawnCount() const { return m_spawnCount; }
    bool IsInUse() const { return m_spawnCount > 0; }

    // Whether the object may go when idle; true unless a subclass says otherwise.
    virtual bool CustomCanReleaseFlag() const { return true; }

protected:
    virtual void OnSpawn() {}
    virtual void OnUnspawn() {}
    // Frees what the object holds. `isShutdown`: the pool itself is going.
    virtual void Release(bool isShutdown) {}

private:
    friend class ObjectPoolBase;
    std::string m_name;
    const void* m_target;
    bool m_locked = false;
    int m_priority = 0;
    int m_spawnCount = 0;
    double m_lastUseTime = 0;
};

class ObjectPoolBase {
public:
    struct Options {
        bool allowMultiSpawn = false;
        float autoReleaseInterval = std::numeric_limits<float>::max();  // seconds
        int capacity = std::numeric_limits<int>::max();
        float expireTime = std::numeric_limits<float>::max();  // seconds idle
        int priority = 0;
    };

    ObjectPoolBase(std::string name, Options options);
    virtual ~ObjectPoolBase();
    ObjectPoolBase(const ObjectPoolBase&) = delete;
    ObjectPoolBase& operator=(const ObjectPoolBase&) = delete;

    const std::string& Name() const { return m_name; }
    int Capacity() const { return m_options.capacity; }
    // Lowering the capacity releases idle objects above it at once.
    void SetCapacity(int capacity);
    float ExpireTime() const { return m_options.expireTime; }
    void SetExpireTime(float seconds);
    int Priority() const { return m_options.priority; }
    size_t Count() const { return m_objects.size(); }

    // Adds an object, handed out once already when `spawned`.
    void Register(std::unique_ptr<PoolObject> object, bool spawned);
    bool CanSpawn(const std::string& name = {}) const;
    // An object of that name that may be handed out (any object for an empty name), counted, or null.
    PoolObject* SpawnObject(const std::string& name = {});
    // Hands back one hand-out of the object of that target. False when the pool does not hold it
    // or it was not out.
    bool Unspawn(const void* target);
    PoolObject* FindByTarget(const void* target) const;
    void SetLocked(const void* target, bool locked);
    void SetPriority(const void* target, int priority);

    // Releases idle objects that expired, then idle ones above the capacity, oldest first.
    void Release();
    // Releases up to `count` idle objects, oldest and lowest priority first, expired or not.
    void Release(size_t count);
    void ReleaseAllUnused();
    // Releases the idle objects that `which` chooses, expired or not.
    void ReleaseUnused(const std::function<bool(const PoolObject&)>& which);

    // Counts real time by the clock, not by the frames' steps: frames the loop slept through
    // count too.
    void Update(float realElapseSeconds);
    // When `Update` next releases (`Time::RealTime`), or `Time::kNever`.
    double NextRelease() const;
    // Releases everything (as the pool goes).
    void Shutdown();

private:
    std::vector<PoolObject*> IdleObjects() const;
    void ReleaseObject(PoolObject* object, bool isShutdown);

    std::string m_name;
    Options m_options;
    std::vector<std::unique_ptr<PoolObject>> m_objects;
    double m_checkedAt;  // real time of the last release
};

// A pool of one object type.
template <class T> class ObjectPool : public ObjectPoolBase {
    static_assert(std::is_base_of_v<PoolObject, T>);

public:
    using ObjectPoolBase::ObjectPoolBase;
    void Register(std::unique_ptr<T> object, bool spawned) { ObjectPoolBase::Register(std::move(object), spawned); }
    T* Spawn(const std::string& name = {}) { return static_cast<T*>(SpawnObject(name)); }
    T* Find(const void* target) const { return static_cast<T*>(FindByTarget(target)); }
};

}  // namespace tess
