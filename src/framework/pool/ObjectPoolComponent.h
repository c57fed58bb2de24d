// Keeps the named object pools and drives their auto-release checks in real time.
#pragma once

#include "engine/core/Error.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/pool/ObjectPool.h"

#include <algorithm>
#include <map>

namespace tess {

// Owns pools of different object types behind their common base. Nothing removes a pool, so a
// reference handed out by a create call stays valid until the component is destroyed.
class ObjectPoolComponent final : public FrameworkComponent {
public:
    ~ObjectPoolComponent() override;

    template <class T>
    ObjectPool<T>& CreateMultiSpawnObjectPool(const std::string& name, float autoReleaseInterval, int capacity,
                                              float expireTime, int priority = 0)
    {
        // The values fill `Options` by position. The interval and the expire time are both floats,
        // so swapping them would still compile.
        return Create<T>(name, {true, autoReleaseInterval, capacity, expireTime, priority});
    }
    template <class T>
    ObjectPool<T>& CreateSingleSpawnObjectPool(const std::string& name, float autoReleaseInterval, int capacity,
                                               float expireTime, int priority = 0)
    {
        return Create<T>(name, {false, autoReleaseInterval, capacity, expireTime, priority});
    }
    // Null when there is none of that name (or of another type).
    template <class T> ObjectPool<T>* GetObjectPool(const std::string& name) const
    {
        auto it = m_pools.find(name);
        // The map knows only the base type; the checked cast gives null when the pool was created
        // for another `T`.
        return it == m_pools.end() ? nullptr : dynamic_cast<ObjectPool<T>*>(it->second.get());
    }
    bool HasObjectPool(const std::string& name) const { return m_pools.count(name) > 0; }
    size_t Count() const { return m_pools.size(); }
    void Release();
    void ReleaseAllUnused();

protected:
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    double NextUpdate() const override
    {
        // The earliest pool decides: releases due at 12.5 and 9.0 give 9.0. Without pools the
        // result stays `kNever`.
        double next = Time::kNever;
        for (auto& [name, pool] : m_pools) next = std::min(next, pool->NextRelease());
        return next;
    }

private:
    template <class T> ObjectPool<T>& Create(const std::string& name, ObjectPoolBase::Options options)
    {
        if (HasObjectPool(name))
            Throw(ErrorKind::Framework, "ObjectPoolComponent", "Already exist object pool '" + name + "'.");
        auto pool = std::make_unique<ObjectPool<T>>(name, options);
        // Taken before the move empties `pool`. The object itself stays where it is on the heap,
        // so the reference holds.
        auto& ref = *pool;
        m_pools.emplace(name, std::move(pool));
        return ref;
    }
    std::map<std::string, std::unique_ptr<ObjectPoolBase>> m_pools;
};

}  // namespace tess
