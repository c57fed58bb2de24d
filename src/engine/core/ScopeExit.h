// Runs an action when the scope that holds it is left, whichever way: a return, an exception, or
// the frame of a coroutine destroyed while it waits. An action that reads an object which may be
// gone by then checks it through a `Ref`.
#pragma once

#include <utility>

namespace tess {

template <class F> class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(F action) : m_action(std::move(action)) {}
    ~ScopeExit() { m_action(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_action;
};

}  // namespace tess
