/*
 * Links the support client's unread count with the game's language switches: RegisterEventListener
 * hooks both handlers up, OnUnreadInfo passes a new count on to the notification and the event
 * pool, and OnUpdateLanguageEvent hands the language code to the client.
 */
#include "game/analytics/CustomerServiceMgr.h"

#include "engine/core/Log.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/platform/KWJni.h"
#include "game/platform/VLCustomService.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

void CustomerServiceMgr::RegisterEventListener()
{
    // Removing first leaves one registration after repeated calls.
    VLCustomService::onUnreadInfo.Remove(this, &CustomerServiceMgr::OnUnreadInfo);
    VLCustomService::onUnreadInfo.Add(this, &CustomerServiceMgr::OnUnreadInfo);
    if (auto* events = GameEntry::Event) {
        tess::EventHandler handler(this, &CustomerServiceMgr::OnUpdateLanguageEvent);
        events->Unsubscribe(UpdateLanguageEventArgs::EventId(), handler);
        events->Subscribe(UpdateLanguageEventArgs::EventId(), handler);
    }
}

void CustomerServiceMgr::OnUnreadInfo(int32_t count)
{
    if (KWJni::IsTestOn("")) tess::Log::Debug("CustomerServiceMgr unread count: {}", count);
    // Compared before the new count is stored: 2 to 5 notifies, 5 to 3 or 5 to 5 does not.
    if (UnreadCnt() < count) KWJni::SetNotification(Loc::Get("UnreadInfo"), "", 0, kNotificationId);
    SetUnreadCnt(count);
    // Fired after the store, so a handler that reads UnreadCnt finds this count or a later one.
    if (auto* events = GameEntry::Event) events->Fire(nullptr, CustomerServiceUnreadEventArgs::Create());
}

void CustomerServiceMgr::OnUpdateLanguageEvent(tess::Object*, tess::GameEventArgs&)
{
    if (!GameEntry::Localization) return;
    VLCustomService::UpdateLanguage(tess::LocalizationComponent::LanguageCode(GameEntry::Localization->Language()));
}

}  // namespace Tessary2
