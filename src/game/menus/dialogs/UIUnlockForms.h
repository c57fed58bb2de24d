// The coin economy's dialogs around locked pictures: unlocking one priced picture with coins or a
// rewarded video (2004), unlocking a collection with coins (2007), and, when the coins fall short
// for a collection, offering a free unplayed library picture or a way back to the library (2006).
// The unlock dialogs report their outcome to their opener's callback exactly once, at close.
//
// Layouts: "Content" (the zoom target), "Close", "Icon"; the unlock-level dialog's "Unlock" (with
// "Text"), "Short", "Watch", "Preparing" and "PostcardBox" (with "Text"); the collection dialog's
// "Unlock" (with "Text"); the insufficient-coins dialog's "Play" and "Library".
#pragma once

#include "engine/core/Scheduler.h"
#include "game/foundation/VexoFormEx.h"
#include "game/monetization/ADMgr.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tess {
class GameEventArgs;
class Node;
class Object;
class RawImage;
class Text;
class Texture;
}  // namespace tess

namespace Tessary2 {

class LevelData;
class CollectionData;
class PostcardData;

// "Unlock with 30 #coin": the localized lead, a blank, the price and the coin mark.
std::string UnlockPriceText(int price);

class UIUnlockLevelForm final : public VexoFormEx {
public:
    static constexpr int kVideoPlacement = 106;
    void OnClickUnlock();
    void OnClickWatch();
    bool Unlocked() const { return m_bUnlocked; }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnQuit() override { m_bQuitApplication = true; }
    bool GetCanAndroidBackCloseForm() override { return !m_bIsWatchingAd; }
    tess::Node* GetZoomRectTransform() override;

private:
    void OnVideoResult(bool result, EnumAdType type);
    void Unlock();
    // The pay button while the coins reach the price, the shortage button otherwise; the
    // shortage button offers coins for a video, and the coins it brings turn it back.
    void ShowPayButtons();
    void OnClickShortOfCoins();
    void OnCoinsChanged(tess::Object* sender, tess::GameEventArgs& e);

    tess::Node* m_buttonWatch = nullptr;  // children: live as long as the form
    tess::Node* m_buttonPreparing = nullptr;
    tess::Node* m_buttonUnlock = nullptr;
    tess::Node* m_buttonInsufficientGems = nullptr;
    tess::RawImage* m_rawImageIcon = nullptr;
    tess::Text* m_textPrice = nullptr;
    tess::Node* m_goPostcardBox = nullptr;
    tess::Text* m_textPostcardDefaultPieceCount = nullptr;
    std::shared_ptr<LevelData> m_levelData;
    std::function<void(const std::string&, bool, bool, std::shared_ptr<tess::Texture>)> m_onUnlockCallback;
    std::shared_ptr<PostcardData> m_postcardData;
    bool m_bQuitApplication = false;
    bool m_bUnlocked = false;
    bool m_bIsWatchingAd = false;
    bool m_bIsVideoUnlockLevel = false;
    std::optional<tess::CancellationSource> m_loadCancellation;
};

class UIUnlockCollectionForm final : public VexoFormEx {
public:
    void OnClickUnlock();

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override { return true; }
    tess::Node* GetZoomRectTransform() override;

private:
    tess::RawImage* m_rawImageIcon = nullptr;  // children: live as long as the form
    tess::Text* m_textPrice = nullptr;
    std::shared_ptr<CollectionData> m_collectionData;
    std::function<void(bool)> m_onUnlockCallback;
    bool m_bUnlocked = false;
};

class UIInsufficientCoinsForm final : public VexoFormEx {
protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override { return true; }
    tess::Node* GetZoomRectTransform() override;

private:
    void OnClickPlay();
    void OnClickGotoLibrary();

    tess::RawImage* m_rawImageIcon = nullptr;  // a child: lives as long as the form
    std::shared_ptr<LevelData> m_levelData;
    std::function<void()> m_onCallback;  // kept, never called: openers must not rely on it
};

}  // namespace Tessary2
