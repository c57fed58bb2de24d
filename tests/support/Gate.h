// A gate that threads wait at until the test opens it. Copies share one gate, so work handed to
// another thread can hold a copy after the test's own has gone; a gate once open stays open.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tess::test {

class Gate {
public:
    // Const as the waiting is: every copy opens the one gate.
    void Open() const
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->open = true;
        }
        m_state->changed.notify_all();
    }
    bool IsOpen() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->open;
    }
    // Waits until the gate opens, or for `limit` at most; true when it is open.
    bool Wait(std::chrono::milliseconds limit = std::chrono::hours(1)) const
    {
        std::unique_lock lock(m_state->mutex);
        return m_state->changed.wait_for(lock, limit, [&] { return m_state->open; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace tess::test
