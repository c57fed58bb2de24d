// Event arguments: pooled records with an id per class. A class derives from `EventArgs<Self>`,
// which gives it `EventId()` (one distinct number per class for the run, never stored) and
// `Acquire()` from the reference pool; it clears what it refers to in `Clear`.
#pragma once

#include "framework/base/ReferencePool.h"

#include <memory>

namespace tess {

class GameEventArgs : public IReference {
public:
    virtual int Id() const = 0;
};

namespace detail {
int NextEventId();
}

template <class Self> class EventArgs : public GameEventArgs {
public:
    static int EventId()
    {
        static const int id = detail::NextEventId();
        return id;
    }
    int Id() const override { return EventId(); }
    static std::unique_ptr<Self> Acquire() { return ReferencePool::Acquire<Self>(); }
};

}  // namespace tess
