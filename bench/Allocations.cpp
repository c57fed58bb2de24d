/*
 * Replaces the global operator new and delete to count heap requests by thread. The new forms go
 * through Allocate or AllocateAligned, which raise a thread-local count before asking the C heap.
 * The delete forms leave the count alone, so frees never lower it.
 */
#include "Allocations.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int64_t t_allocations = 0;

void* Allocate(std::size_t size)
{
    ++t_allocations;
    // malloc(0) may return null, which would be taken here for a failure, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align)
{
    ++t_allocations;
    auto a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as C11 asks: 20 bytes at 16 become
    // 32.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

int64_t bench::ThreadAllocations() { return t_allocations; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
