/*
 * Keeps a line of coroutines that want to upload and releases a few of them per frame. There is no
 * separate pump: the first waiting condition checked in a frame runs the grant for the whole line,
 * and later checks in that frame only read their own flag. The line holds weak references while
 * each waiting coroutine owns its entry, so an abandoned wait drops out by itself.
 */
#include "engine/render/TextureUploads.h"

#include <algorithm>
#include <limits>

namespace tess {

TextureUploads& TextureUploads::Main()
{
    static TextureUploads uploads;
    return uploads;
}

Task<> TextureUploads::Turn(size_t bytes, Distance distance, CancellationToken token)
{
    auto entry = std::make_shared<Entry>();
    entry->bytes = bytes;
    entry->distance = std::move(distance);
    entry->token = token;
    m_waiting.push_back(entry);
    TextureUploads* self = this;  // the one instance lives as long as the process
    co_await Until(
        [self, entry] {
            self->Grant();
            return entry->granted;
        },
        token);
}

size_t TextureUploads::WaitingCount() const
{
    // Cancelled or expired waits stay in the list until the next grant prunes it, so they are
    // filtered out here.
    return size_t(std::count_if(m_waiting.begin(), m_waiting.end(), [](const std::weak_ptr<Entry>& w) {
        auto e = w.lock();
        return e && !e->granted && !e->token.IsCancelled();
    }));
}

// Zero means nothing has moved yet, so movement in frame 0 is recorded as 1. Movement in frame 10
// limits frames 10 and 11.
void TextureUploads::Moving() { m_movingFrame = std::max<uint64_t>(Scheduler::Main().FrameIndex(), 1); }

void TextureUploads::Grant()
{
    uint64_t frame = Scheduler::Main().FrameIndex();
    if (frame == m_grantedFrame) return;
    m_grantedFrame = frame;
    // An upload costs a few milliseconds on a driver without a GPU of its own: a moving list keeps
    // its frames short with one a frame.
    int most = m_movingFrame != 0 && frame <= m_movingFrame + 1 ? 1 : m_budget.maxCount;

    struct Candidate {
        std::shared_ptr<Entry> entry;
        float distance;
        size_t order;
    };
    std::vector<Candidate> candidates;
    std::vector<std::weak_ptr<Entry>> kept;
    for (auto& w : m_waiting) {
        auto e = w.lock();
        if (!e || e->granted || e->token.IsCancelled()) continue;
        float d = 0;
        if (e->distance) {
            try {
                d = e->distance();
            } catch (...) {
                // A distance that throws ranks its picture last instead of failing the grant for
                // the others.
                d = std::numeric_limits<float>::max();
            }
        }
        // `std::sort` is not stable, so the arrival index settles ties.
        candidates.push_back({e, d, candidates.size()});
        kept.push_back(w);
    }
    m_waiting = std::move(kept);
    // The nearest first; equals in the order they arrived.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
    int count = 0;
    size_t bytes = 0;
    for (auto& c : candidates) {
        if (count >= most) break;
        // Skips rather than stops, so a smaller picture further away can use the room left: with 3
        // MiB allowed, waits of 2, 2 and 1 MiB let the first and third through. The first is
        // exempt, or one larger than the budget would wait forever.
        if (count > 0 && bytes + c.entry->bytes > m_budget.maxBytes) continue;
        c.entry->granted = true;
        ++count;
        bytes += c.entry->bytes;
    }
    std::erase_if(m_waiting, [](const std::weak_ptr<Entry>& w) {
        auto e = w.lock();
        return !e || e->granted;
    });
}

}  // namespace tess
