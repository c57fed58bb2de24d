// Pooled records: event arguments, form parameters, request records. `Acquire<T>` hands out a
// record of class T (a fresh one when none is free), `Release` clears it and keeps it for the
// next `Acquire` of its class. Thread-safe: events are made and fired on any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace tess {

class IReference {
public:
    virtual ~IReference() = default;
    // Drops what the record refers to, so that a pooled record keeps nothing alive.
    virtual void Clear() = 0;
};

struct ReferencePoolInfo {
    std::string typeName;
    size_t unused = 0;    // free records kept
    size_t using_ = 0;    // handed out and not back
    size_t acquired = 0;  // hand-outs in all
    size_t released = 0;  // returns in all
    size_t created = 0;   // made new because none was free
};

class ReferencePool {
public:
    template <class T>
        requires std::is_base_of_v<IReference, T>
    static std::unique_ptr<T> Acquire()
    {
        if (auto ref = TakeFree(typeid(T))) return std::unique_ptr<T>(static_cast<T*>(ref.release()));
        NoteCreated(typeid(T));
        return std::make_unique<T>();
    }
    // Clears the record and keeps it. Null is ignored.
    static void Release(std::unique_ptr<IReference> reference);

    template <class T> static ReferencePoolInfo Info() { return InfoOf(typeid(T)); }

private:
    static std::unique_ptr<IReference> TakeFree(std::type_index type);
    static void NoteCreated(std::type_index type);
    static ReferencePoolInfo InfoOf(std::type_index type);
};

}  // namespace tess
