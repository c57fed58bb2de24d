/*
 * Owns reusable objects, hands them out by name while counting spawns, and releases idle ones by
 * age and by capacity. Capacity is a soft limit: objects that are in use, locked or refused by
 * their own release flag stay even above it. Registering, unspawning and changing the limits can
 * each trigger a release, as does `Update` once the interval has passed. Apart from `Shutdown`,
 * which empties the pool whatever its state, removal goes through `ReleaseObject`.
 */
#include "framework/pool/ObjectPool.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace tess {

ObjectPoolBase::ObjectPoolBase(std::string name, Options options)
    : m_name(std::move(name)), m_options(options), m_checkedAt(Time::RealTime())
{
    if (m_options.capacity < 0) Throw(ErrorKind::Framework, "ObjectPool", "Capacity is invalid.");
    if (m_options.expireTime < 0) Throw(ErrorKind::Framework, "ObjectPool", "ExpireTime is invalid.");
}

ObjectPoolBase::~ObjectPoolBase() { Shutdown(); }

void ObjectPoolBase::SetCapacity(int capacity)
{
    if (capacity < 0) Throw(ErrorKind::Framework, "ObjectPool::SetCapacity", "Capacity is invalid.");
    m_options.capacity = capacity;
    Release();
}

void ObjectPoolBase::SetExpireTime(float seconds)
{
    if (seconds < 0) Throw(ErrorKind::Framework, "ObjectPool::SetExpireTime", "ExpireTime is invalid.");
    m_options.expireTime = seconds;
    Release();
}

void ObjectPoolBase::Register(std::unique_ptr<PoolObject> object, bool spawned)
{
    if (!object) Throw(ErrorKind::Framework, "ObjectPool::Register", "Object is invalid.");
    object->m_lastUseTime = Time::RealTime();
    PoolObject* raw = object.get();
    m_objects.push_back(std::move(object));
    if (spawned) {
        raw->m_spawnCount = 1;
        raw->OnSpawn();
    }
    // An object registered without being spawned is a candidate too, so it can be released before
    // this call returns.
    if (static_cast<int64_t>(m_objects.size()) > m_options.capacity) Release();
}

bool ObjectPoolBase::CanSpawn(const std::string& name) const
{
    for (auto& o : m_objects)
        if ((name.empty() || o->m_name == name) && (m_options.allowMultiSpawn || !o->IsInUse())) return true;
    return false;
}

// Takes the first match in order of registration; an empty name matches any object. With
// multi-spawn allowed, an object in use matches as well and its count goes up.
PoolObject* ObjectPoolBase::SpawnObject(const std::string& name)
{
    for (auto& o : m_objects) {
        if ((!name.empty() && o->m_name != name) || (!m_options.allowMultiSpawn && o->IsInUse())) continue;
        ++o->m_spawnCount;
        o->m_lastUseTime = Time::RealTime();
        o->OnSpawn();
        return o.get();
    }
    return nullptr;
}

PoolObject* ObjectPoolBase::FindByTarget(const void* target) const
{
    for (auto& o : m_objects)
        if (o->m_target == target) return o.get();
    return nullptr;
}

bool ObjectPoolBase::Unspawn(const void* target)
{
    PoolObject* o = FindByTarget(target);
    if (!o) {
        Log::Warn("Velmo Object pool '{}' can not find target to unspawn.", m_name);
        return false;
    }
    if (o->m_spawnCount <= 0) {
        Log::Warn("Velmo Object pool '{}': target '{}' is not in use.", m_name, o->m_name);
        return false;
    }
    --o->m_spawnCount;
    // Idle time counts from the return, not from the spawn.
    o->m_lastUseTime = Time::RealTime();
    o->OnUnspawn();
    // May destroy `o`, so it must not be touched after this.
    if (static_cast<int64_t>(m_objects.size()) > m_options.capacity && !o->IsInUse()) Release();
    return true;
}

void ObjectPoolBase::SetLocked(const void* target, bool locked)
{
    if (auto* o = FindByTarget(target)) o->m_locked = locked;
}

void ObjectPoolBase::SetPriority(const void* target, int priority)
{
    if (auto* o = FindByTarget(target)) o->m_priority = priority;
}

// Returns a separate list of pointers, so callers can erase from `m_objects` while walking it.
std::vector<PoolObject*> ObjectPoolBase::IdleObjects() const
{
    std::vector<PoolObject*> idle;
    for (auto& o : m_objects)
        if (!o->IsInUse() && !o->m_locked && o->CustomCanReleaseFlag()) idle.push_back(o.get());
    // Lowest priority, then longest idle, first.
    std::sort(idle.begin(), idle.end(), [](PoolObject* a, PoolObject* b) {
        if (a->m_priority != b->m_priority) return a->m_priority < b->m_priority;
        return a->m_lastUseTime < b->m_lastUseTime;
    });
    return idle;
}

void ObjectPoolBase::ReleaseObject(PoolObject* object, bool isShutdown)
{
    auto it = std::find_if(m_objects.begin(), m_objects.end(), [object](auto& p) { return p.get() == object; });
    if (it == m_objects.end()) return;
    // Taken out of the list before its `Release` runs, so a callback no longer finds it in the
    // pool. It is destroyed when this method returns.
    auto owned = std::move(*it);
    m_objects.erase(it);
    owned->Release(isShutdown);
}

void ObjectPoolBase::Release()
{
    double now = Time::RealTime();
    // Any full release restarts the automatic interval, not only one from `Update`.
    m_checkedAt = now;
    for (auto* o : IdleObjects())
        if (now - o->m_lastUseTime >= m_options.expireTime) ReleaseObject(o, false);
    // Expired objects went first; this takes more only if that was not enough. With capacity 10
    // and 13 objects, one of them expired, 12 remain and up to two more are released.
    if (static_cast<int64_t>(m_objects.size()) > m_options.capacity)
        Release(static_cast<size_t>(static_cast<int64_t>(m_objects.size()) - m_options.capacity));
}

void ObjectPoolBase::Release(size_t count)
{
    auto idle = IdleObjects();
    // Follows the order of `IdleObjects`; a count above the number of idle objects releases them
    // all.
    for (size_t i = 0; i < idle.size() && i < count; ++i) ReleaseObject(idle[i], false);
}

void ObjectPoolBase::ReleaseAllUnused()
{
    for (auto* o : IdleObjects()) ReleaseObject(o, false);
}

void ObjectPoolBase::ReleaseUnused(const std::function<bool(const PoolObject&)>& which)
{
    for (auto* o : IdleObjects())
        if (which(*o)) ReleaseObject(o, false);
}

void ObjectPoolBase::Update(float)
{
    if (Time::RealTime() - m_checkedAt >= m_options.autoReleaseInterval) Release();
}

double ObjectPoolBase::NextRelease() const
{
    // The largest float as interval stands for no automatic release, so no time is due.
    if (m_options.autoReleaseInterval >= std::numeric_limits<float>::max()) return Time::kNever;
    return m_checkedAt + m_options.autoReleaseInterval;
}

void ObjectPoolBase::Shutdown()
{
    // Moved to a local first, so callbacks during the release see an empty pool. A second call, as
    // from the destructor after an explicit shutdown, finds nothing left to release.
    auto objects = std::move(m_objects);
    m_objects.clear();
    for (auto& o : objects) o->Release(true);
}

}  // namespace tess
