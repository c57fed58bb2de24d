// The notch and banner fixes of the form base.
#include "engine/scene/Node.h"
#include "framework/event/EventComponent.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/VexoFormEx.h"
#include "game/foundation/widgets/ScreenFitting.h"
#include "game/monetization/IAPData.h"
#include "game/monetization/IAPMgrComponent.h"
#include "game/platform/KWJni.h"
#include "game/shell/GameEntry.h"

#include <cmath>

namespace Tessary2 {

namespace {
float CanvasHeight(const tess::Node& node)
{
    const tess::Node* root = &node;
    while (root->Parent()) root = root->Parent();
    return root->Size().y;
}
}  // namespace

void VexoFormEx::FixLongScreenX()
{
    // The shifts below add to the node's present position or edges and nothing records them, so a
    // second call moves the form a second time.
    tess::Node* rect = GetFixLongScreenRectTransform();
    if (!KWJni::IsIphoneX() || !rect) return;
    tess::Rect safe = KWJni::GetSafetyArea(true);
    float top = std::trunc(safe.y);
    // What is left below the safe area: a canvas 1624 high with a safe area that starts at 88 and
    // is 1468 high gives 1624 - 1556 = 68.
    float bottom = std::trunc(CanvasHeight(*rect) - (safe.height + safe.y));
    auto& r = rect->EditRect();
    switch (m_fixLongScreenLongScreenType) {
    case FixLongScreenType::None: break;
    case FixLongScreenType::Bottom: r.anchoredPosition.y += bottom; break;
    case FixLongScreenType::Top: r.anchoredPosition.y -= top; break;
    // Both edges move inwards, so the height shrinks by top plus bottom, whereas the two cases
    // above shift the node and keep its size.
    case FixLongScreenType::Full:
        r.SetOffsetMax(r.OffsetMax() - glm::vec2(0, top));
        r.SetOffsetMin(r.OffsetMin() + glm::vec2(0, bottom));
        break;
    // The upper edge rises by the inset while the lower one stays, so the node grows behind the
    // cut-out.
    case FixLongScreenType::TopFill: r.SetOffsetMax(r.OffsetMax() + glm::vec2(0, top)); break;
    }
}

void VexoFormEx::FixBanner()
{
    if (m_bannerPosition == BannerPosition::None) return;
    if (!GameEntry::DataManager || GameEntry::DataManager->TotalGameWinCount() <= 0) {
        // Directly on the event pool, so that it outlives closing.
        if (!m_waitingForFirstWin && GameEntry::Event) {
            GameEntry::Event->Subscribe(FixBannerEventArgs::EventId(),
                                        tess::EventHandler(this, &VexoFormEx::OnFixBannerEvent));
            // Keeps later calls from subscribing again while the first win is still awaited.
            m_waitingForFirstWin = true;
        }
        return;
    }
    if ((KWJni::IsIAPSupported() && KWJni::IsIAPNoAD()) || KWJni::IsLowEndDevice()) return;
    tess::Node* rect = GetFixBannerRectTransform();
    if (!rect) return;
    auto moved =
        FitToBanner(rect->EditRect(), m_bannerPosition == BannerPosition::Top, KWJni::GetAdHeight(), m_fixedYValue);
    // The cast goes by number, so both enums must keep the same numbering; UndoFixBanner casts the
    // value back. A fit that moves nothing leaves the earlier record alone.
    if (moved != BannerFitValue::None) m_fixedBannerType = static_cast<FixedBannerType>(moved);
    // Registered once a form, taken off when it is destroyed.
    if (!m_purchaseSource && GameEntry::IAPMgr) {
        GameEntry::IAPMgr->eventPurchaseSuccessed.Add(this, &VexoFormEx::OnIapPurchaseSucceed);
        // Serves as the guard against a second registration and as the place to take the listener
        // off.
        m_purchaseSource = GameEntry::IAPMgr;
    }
    OnFixBannerSucceed();
}

void VexoFormEx::OnFixBannerEvent(tess::Object*, tess::GameEventArgs&)
{
    if (m_fixedBannerType == FixedBannerType::None) FixBanner();
    if (m_waitingForFirstWin && GameEntry::Event) {
        GameEntry::Event->Unsubscribe(FixBannerEventArgs::EventId(),
                                      tess::EventHandler(this, &VexoFormEx::OnFixBannerEvent));
        m_waitingForFirstWin = false;
    }
}

void VexoFormEx::OnIapPurchaseSucceed(IAPData* iapData)
{
    // A null pointer fails the cast too and is ignored.
    if (!dynamic_cast<IAPNoADBundle*>(iapData)) return;
    if (auto* iap = m_purchaseSource.Get()) iap->eventPurchaseSuccessed.Remove(this, &VexoFormEx::OnIapPurchaseSucceed);
    m_purchaseSource = nullptr;
    UndoFixBanner();
}

void VexoFormEx::UndoFixBanner()
{
    tess::Node* rect = GetFixBannerRectTransform();
    if (!rect) return;
    // A recorded kind stays set, so a later OnFixBannerEvent does not fit the form again.
    UndoFitToBanner(rect->EditRect(), static_cast<BannerFitValue>(m_fixedBannerType), m_fixedYValue);
}

}  // namespace Tessary2
