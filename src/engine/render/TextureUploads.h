// Pictures that arrive from pool threads take turns to reach the GPU, so that a flood of them (a
// list flung past many pictures, a page opening with a dozen) never makes one long frame. Each
// frame lets through at most `maxCount` uploads and `maxBytes` bytes (one upload at the least,
// whatever its size), those nearest to view first; the rest wait for the next frame. While
// something on screen moves (a list dragged or gliding), a frame lets one through at most. A wait
// whose token is cancelled leaves the line without an upload. Main thread only.
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace tess {

class TextureUploads {
public:
    struct Budget {
        int maxCount = 2;
        size_t maxBytes = size_t(3) << 20;
    };

    static TextureUploads& Main();

    // How far from view a picture is wanted, in canvas units (0 in view); asked anew each frame
    // while it waits. None: as near as can be.
    using Distance = std::function<float()>;

    // Resumes on the main thread in a frame with room for `bytes`. A `Cancelled` error when the
    // token is cancelled first.
    Task<> Turn(size_t bytes, Distance distance, CancellationToken token = {});

    void SetBudget(Budget budget) { m_budget = budget; }
    // Something on screen moves this frame: the next one lets one upload through at most.
    void Moving();
    const Budget& GetBudget() const { return m_budget; }
    // Waits not yet let through.
    size_t WaitingCount() const;

private:
    struct Entry {
        size_t bytes = 0;
        Distance distance;
        CancellationToken token;
        bool granted = false;
    };
    // Lets this frame's uploads through, once a frame.
    void Grant();

    Budget m_budget;
    std::vector<std::weak_ptr<Entry>> m_waiting;
    uint64_t m_grantedFrame = 0;
    uint64_t m_movingFrame = 0;  // the last frame something moved in
};

}  // namespace tess
