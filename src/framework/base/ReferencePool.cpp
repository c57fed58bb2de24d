/*
 * Keeps one free list and one set of counters per record class, all behind a single mutex. Acquire
 * asks for a free record and, on null, notes a creation and makes one itself; Release clears the
 * record and files it under its actual class.
 */
#include "framework/base/ReferencePool.h"

#include "engine/core/TypeName.h"

#include <map>
#include <mutex>

namespace tess {

namespace {
struct Collection {
    std::vector<std::unique_ptr<IReference>> free;
    ReferencePoolInfo info;
};

struct Pools {
    std::mutex mutex;
    std::map<std::type_index, Collection> collections;
};

Pools& State()
{
    static Pools pools;
    return pools;
}

// The caller must hold the mutex. The entry is created on first use, even by a mere query.
Collection& CollectionOf(Pools& p, std::type_index type)
{
    auto& c = p.collections[type];
    if (c.info.typeName.empty()) c.info.typeName = ReadableTypeName(type);
    return c;
}
}  // namespace

std::unique_ptr<IReference> ReferencePool::TakeFree(std::type_index type)
{
    auto& p = State();
    std::lock_guard lock(p.mutex);
    auto& c = CollectionOf(p, type);
    // Counted before the free list is checked, since Acquire hands out a record either way. A
    // first Acquire thus leaves acquired, using_ and created at 1.
    ++c.info.acquired;
    ++c.info.using_;
    if (c.free.empty()) return nullptr;
    auto ref = std::move(c.free.back());
    c.free.pop_back();
    c.info.unused = c.free.size();
    return ref;
}

void ReferencePool::NoteCreated(std::type_index type)
{
    auto& p = State();
    std::lock_guard lock(p.mutex);
    ++CollectionOf(p, type).info.created;
}

void ReferencePool::Release(std::unique_ptr<IReference> reference)
{
    if (!reference) return;
    // Runs before the lock is taken: clearing may drop user data that releases another record, and
    // re-entering with the non-recursive mutex held would deadlock.
    reference->Clear();
    IReference& object = *reference;
    std::type_index type = typeid(object);
    auto& p = State();
    std::lock_guard lock(p.mutex);
    auto& c = CollectionOf(p, type);
    ++c.info.released;
    // A record not obtained from Acquire may also be released; the check keeps the unsigned count
    // from wrapping below 0.
    if (c.info.using_ > 0) --c.info.using_;
    c.free.push_back(std::move(reference));
    c.info.unused = c.free.size();
}

ReferencePoolInfo ReferencePool::InfoOf(std::type_index type)
{
    auto& p = State();
    std::lock_guard lock(p.mutex);
    return CollectionOf(p, type).info;
}

}  // namespace tess
