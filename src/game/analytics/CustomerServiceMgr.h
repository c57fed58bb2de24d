// The number of unread customer-support messages. The support client reports it on a thread of
// its own; the handler stores it, shows a local notification when it grew, and fires
// `CustomerServiceUnreadEventArgs`, which the event pool delivers on the main thread next frame.
// Language changes are passed on to the client. Not kept between launches.
#pragma once

#include "engine/core/Object.h"
#include "framework/event/GameEventArgs.h"
#include "game/foundation/Singleton.h"

#include <atomic>
#include <cstdint>

namespace tess {
class Object;
}

namespace Tessary2 {

// An Object: its handlers stop when it is replaced.
class CustomerServiceMgr : public Pexil::TSingleton<CustomerServiceMgr>, public tess::Object {
public:
    static constexpr int32_t kNotificationId = 1000;

    int UnreadCnt() const { return m_unreadCnt.load(); }
    void SetUnreadCnt(int count) { m_unreadCnt.store(count); }

    // Listens to the client's unread count and to language switches (once, however often called).
    void RegisterEventListener();
    // Any thread.
    void OnUnreadInfo(int32_t count);
    void OnUpdateLanguageEvent(tess::Object* sender, tess::GameEventArgs& e);

private:
    std::atomic<int> m_unreadCnt{0};
};

}  // namespace Tessary2
