// One pending delayed action at a time: starting it again, or cancelling it, drops the one before.
// The action never runs once its owner is gone.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"

#include <functional>
#include <optional>

namespace Tessary2 {

class CancellableDelay {
public:
    void Start(const tess::Object& owner, float seconds, std::function<void()> action)
    {
        Cancel();
        m_source.emplace();
        Run(tess::Ref<const tess::Object>(&owner), m_source->Token(), seconds, std::move(action)).Detach();
    }
    void Cancel()
    {
        if (m_source) m_source->Cancel();
        m_source.reset();
    }

private:
    static tess::Task<> Run(tess::Ref<const tess::Object> owner, tess::CancellationToken token, float seconds,
                            std::function<void()> action)
    {
        co_await tess::Delay(seconds, token);
        if (token.IsCancelled() || !owner) co_return;
        action();
    }

    std::optional<tess::CancellationSource> m_source;
};

}  // namespace Tessary2
