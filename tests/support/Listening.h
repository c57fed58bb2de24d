// A handler on a signal that outlives the test, such as the log's listeners, for as long as the
// object lives: a handler that captures the test's locals must not hear what later tests raise.
#pragma once

#include "engine/core/SharedSignal.h"

#include <functional>
#include <type_traits>

namespace tess::test {

template <class... Args> class Listening {
public:
    Listening(Signal<Args...>& signal, std::type_identity_t<std::function<void(Args...)>> handler)
        : m_connection(signal.Connect(std::move(handler)))
    {
    }
    Listening(SharedSignal<Args...>& signal, std::type_identity_t<std::function<void(Args...)>> handler)
        : m_connection(signal.Connect(std::move(handler)))
    {
    }

private:
    Connection m_connection;
};

}  // namespace tess::test
