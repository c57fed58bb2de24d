// Row 0 of the library: a carousel of full-width banner pages (today's daily puzzle, the running
// postcard event, ad banners, collections; two offline pages on a first launch without the
// resource server) with a row of page dots. It advances by itself every five seconds, reports
// each banner's first showing and every press, and opens the form of the banner's kind.
//
// Every page holds its picture in full once its icon has come. The page in view takes it as the
// banner is built; the pages beside it, wholly out of view while the banner rests, take theirs
// halfway to the first turn, or as soon as the banner moves, so that the main page's start
// decodes and uploads only what it shows. A picture keeps only the copies that the window's
// pixels read, wherever it is shown: on its page, or spanning the canvas in the form the page
// opens with it; a window that grows past them has the pictures taken again at its size.
//
// Layout: "Carousel" (a `Carousel` on a scroll view, pages added under its "Content"), the page
// templates "DailyPuzzlePage", "ADPage", "CollectionPage", "OfflinePage", "PostcardPage" under
// "Templates", and the dots "Dots/Dot0" .. "Dot4".
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {
class Carousel;
class Node;
class Image;
class RawImage;
class Text;
class RecyclingList;
class GameEventArgs;
}  // namespace tess

namespace Tessary2 {

class LibraryBannerData;
class Timer;

// One banner page; one subclass a banner kind.
class UILibraryBannerItemBase : public tess::Component {
public:
    virtual void OnInit();
    virtual void SetData(std::shared_ptr<LibraryBannerData> data) { m_libraryBannerData = std::move(data); }
    virtual void SendBannerShowKt();
    // `SendBannerShowKt` has something to send.
    bool BannerShowPending() const;
    virtual void RefreshCellView();
    virtual void OnClickPlay() { SendBannerClickKt(); }
    virtual void SendBannerClickKt();
    virtual void SetIconImageSize();

    void SetIconTexture(const std::string& filePath);
    void CancelLoadLevelIconCancellationToken();
    bool Loading() const;
    // The page's picture in full follows its icon once it is wanted: at once for the page in view
    // as the banner is built, for the others before they can show (see `UILibraryBannerCell`).
    void WantFullPicture();

protected:
    void OnCreate() override { OnInit(); }
    void OnDestroy() override { CancelLoadLevelIconCancellationToken(); }
    tess::Task<> LoadIcon(std::string filePath, tess::CancellationToken token);
    tess::Task<> LoadFullPicture(tess::CancellationToken token);
    // The most pixels a side the picture in full is drawn at: the canvas's width in the window.
    int PictureLargest() const;
    // Takes the picture in full again where the window now draws it at another size.
    void RefitFullPicture();
    // Whether the icon of `filePath` has a picture in full to follow it on this device.
    bool HasFullPicture(const std::string& filePath) const;
    // Blocks input, reports the press and answers whether the page may open its form.
    bool PressAccepted();

    tess::Node* m_goLoadingBox = nullptr;  // children: live as long as the page
    tess::RawImage* m_image = nullptr;
    tess::Text* m_textName = nullptr;
    tess::Text* m_textDesc = nullptr;
    std::shared_ptr<LibraryBannerData> m_libraryBannerData;
    std::string m_sIconAssetName;
    std::string m_sIconAssetPath;
    std::optional<tess::CancellationSource> m_waitLoadIconCancellationTokenSource;
    bool m_bIsLowMemoryDevice = false;
    bool m_bSendBannerShowKt = false;
    bool m_bFullPictureWanted = false;
    bool m_bFullPicturePending = false;  // the icon shows, and waits for the picture to be wanted
    int m_pictureLargest = 0;            // the size the picture in full was taken for; 0: not taken
};

class UILibraryBannerNewDailyPuzzleItem final : public UILibraryBannerItemBase {
public:
    static constexpr float kIconSize = 692;
    void SetData(std::shared_ptr<LibraryBannerData> data) override;
    void RefreshCellView() override;
    void OnClickPlay() override;
    void SetIconImageSize() override;
    tess::Task<> LoadTrophyTexture(int month);

private:
    void WriteDescription();
};

class UILibraryBannerADItem final : public UILibraryBannerItemBase {
public:
    void SetData(std::shared_ptr<LibraryBannerData> data) override;
    void RefreshCellView() override;
    void OnClickPlay() override;
};

class UILibraryBannerCollectionItem final : public UILibraryBannerItemBase {
public:
    void SetData(std::shared_ptr<LibraryBannerData> data) override;
    void RefreshCellView() override;
    void OnClickPlay() override;

private:
    void WriteTexts();
};

class UILibraryBannerOfflineItem final : public UILibraryBannerItemBase {
public:
    void SetData(std::shared_ptr<LibraryBannerData> data) override;
    void RefreshCellView() override {}
};

class UILibraryBannerPostcardEventsItem final : public UILibraryBannerItemBase {
public:
    static constexpr float kCountdownSeconds = 360;
    void SetData(std::shared_ptr<LibraryBannerData> data) override;
    void RefreshCellView() override;
    void OnClickPlay() override;
    void SetIconImageSize() override;
    void RefreshCountdown();
    void CancelTimer();

protected:
    void OnDestroy() override;

private:
    std::shared_ptr<Timer> m_timer;
};

class UILibraryBannerCell final : public tess::Component {
public:
    static constexpr float kAutoMoveSeconds = 5;
    static constexpr float kTopTolerance = 20;  // scroll position below which the banner row counts as at the top
    static constexpr const char* kDotTweenId = "UILevelBannerCellExitID";

    void SetData(tess::RecyclingList* parentList);
    void Refresh();
    void RefreshCellView();
    void OnBannerCellSelected(int newIndex, int lastIndex);
    void OnCellViewWillRecycle() {}
    void CancelAsyncTask();
    int CurrentIndex() const { return m_iCurrentSelectedIndex; }
    int PageCount() const { return static_cast<int>(m_bannerItemList.size()); }
    const std::vector<UILibraryBannerItemBase*>& Pages() const { return m_bannerItemList; }

    // The dots' looks: "pointDefaultColor", "pointSelectedColor", "pointDefaultSize",
    // "pointSelectedSize" and "pointTweenDuration".
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const tess::Component& other) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // When the next page is due to turn in, or every frame while the page in view has its
    // showing to tell.
    double NextUpdate() const override;
    void OnDestroy() override;

private:
    // The page in view, when the list stands at its top.
    UILibraryBannerItemBase* PageShownAtTop() const;
    tess::Task<> Build(std::vector<std::shared_ptr<LibraryBannerData>> list, tess::CancellationToken token);
    void OnMainViewPauseBannerAutoMoveEvent(tess::Object* sender, tess::GameEventArgs& e);
    tess::Node* TemplateFor(int kind) const;
    // The pages beside the one in view want their pictures in full now (see above).
    bool AllPicturesDue() const;
    void WantAllPictures();

    tess::Carousel* m_carousel = nullptr;  // children: live as long as the cell
    std::vector<tess::Node*> m_templates;
    std::vector<tess::Image*> m_pointImages;
    glm::vec2 m_pointDefaultSize{14, 14};
    glm::vec4 m_pointDefaultColor{0, 0, 0, 0.4f};
    glm::vec4 m_pointSelectedColor{1, 1, 1, 1};
    glm::vec2 m_pointSelectedSize{70, 14};
    float m_pointTweenDuration = 0.5f;
    int m_iCurrentSelectedIndex = 0;
    float m_fDelaySelectNextTime = kAutoMoveSeconds;
    bool m_bAllPicturesWanted = false;  // every page of the built banner wants its picture in full
    double m_skippedSeen = 0;           // `tess::Time::SkippedGameTime` at the last update
    bool m_bIsPauseAutoMove = false;
    tess::Ref<tess::Node> m_parentList;
    const std::vector<std::shared_ptr<LibraryBannerData>>* m_bannerDataList = nullptr;
    std::vector<std::shared_ptr<LibraryBannerData>> m_bannerDataKeep;  // the built list, kept alive
    std::vector<UILibraryBannerItemBase*> m_bannerItemList;
    std::optional<tess::CancellationSource> m_asyncTaskCancellationTokenSource;
    bool m_subscribed = false;
};

}  // namespace Tessary2
