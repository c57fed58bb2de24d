// The game's events, fired through the framework's event pool (`GameEntry::Event->Fire`) and
// delivered on the main thread in the next frame. Each is a pooled record: `Create` takes one
// from the reference pool and sets every field; after the handlers ran the pool takes it back and
// `Clear` drops what it refers to. Handlers copy what they need and never keep the record.
// Senders pass null for every `UserData`.
#pragma once

#include "engine/core/DateTime.h"
#include "framework/base/UserData.h"
#include "framework/event/GameEventArgs.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>

namespace Tessary2 {

class LevelData;
class OpenSelectLevelFormParam;

// Takes a record of `T` from the pool and lets `fill` set its fields.
template <class T, class F> std::unique_ptr<T> MakeEvent(F&& fill)
{
    auto e = T::Acquire();
    fill(*e);
    return e;
}

// A record that carries only user data.
template <class Self> class UserDataEventArgs : public tess::EventArgs<Self> {
public:
    tess::UserData UserData;
    static std::unique_ptr<Self> Create(tess::UserData userData)
    {
        return MakeEvent<Self>([&](Self& e) { e.UserData = std::move(userData); });
    }
    void Clear() override { UserData = {}; }
};

// A record without payload.
template <class Self> class EmptyEventArgs : public tess::EventArgs<Self> {
public:
    static std::unique_ptr<Self> Create() { return Self::Acquire(); }
    void Clear() override {}
};

// -- events that carry only user data --
class EnterGameSucceedEventArgs final : public UserDataEventArgs<EnterGameSucceedEventArgs> {};
class FixBannerEventArgs final : public UserDataEventArgs<FixBannerEventArgs> {};  // the first win
class PlayClusterEffectEventArgs final : public UserDataEventArgs<PlayClusterEffectEventArgs> {};
class RefreshDailyBonusButtonEventArgs final : public UserDataEventArgs<RefreshDailyBonusButtonEventArgs> {};
class RefreshLevelScrollStateEventArgs final : public UserDataEventArgs<RefreshLevelScrollStateEventArgs> {};
class SkipGameGuideEventArgs final : public UserDataEventArgs<SkipGameGuideEventArgs> {};
class UnlockCollectionLevelsEventArgs final : public UserDataEventArgs<UnlockCollectionLevelsEventArgs> {};
class UpdateAccountBindStateEventArgs final : public UserDataEventArgs<UpdateAccountBindStateEventArgs> {};
class UpdateLanguageEventArgs final : public UserDataEventArgs<UpdateLanguageEventArgs> {};
class UpdateLevelCompletedFrameEventArgs final : public UserDataEventArgs<UpdateLevelCompletedFrameEventArgs> {};
class UpdatePlayLaterLevelsEventArgs final : public UserDataEventArgs<UpdatePlayLaterLevelsEventArgs> {};
// Level progress or the level lists changed.
class UpdatePuzzleLevelsEventArgs final : public UserDataEventArgs<UpdatePuzzleLevelsEventArgs> {};

// -- events without payload --
class CustomerServiceUnreadEventArgs final : public EmptyEventArgs<CustomerServiceUnreadEventArgs> {};
class RefreshDailyBonusGuideStateEventArgs final : public EmptyEventArgs<RefreshDailyBonusGuideStateEventArgs> {};

// -- events with a payload --

// Entering a level was abandoned: 1 the player closed the form while loading, 2 the atlas failed.
class CancelEnterGameEventArgs final : public tess::EventArgs<CancelEnterGameEventArgs> {
public:
    int CancelType = 0;
    tess::UserData UserData;
    static std::unique_ptr<CancelEnterGameEventArgs> Create(int cancelType, tess::UserData userData)
    {
        return MakeEvent<CancelEnterGameEventArgs>([&](auto& e) {
            e.CancelType = cancelType;
            e.UserData = std::move(userData);
        });
    }
    void Clear() override { UserData = {}; }
};

class DailyViewJumpToMonthEventArgs final : public tess::EventArgs<DailyViewJumpToMonthEventArgs> {
public:
    tess::DateTime JumpToDateTime;
    bool IsImmediately = false;
    static std::unique_ptr<DailyViewJumpToMonthEventArgs> Create(tess::DateTime jumpToDateTime, bool isImmediately)
    {
        return MakeEvent<DailyViewJumpToMonthEventArgs>([&](auto& e) {
            e.JumpToDateTime = jumpToDateTime;
            e.IsImmediately = isImmediately;
        });
    }
    void Clear() override {}
};

// Off while a piece is dragged, on again when the drag ends.
class EnablePinchableZoomEventArgs final : public tess::EventArgs<EnablePinchableZoomEventArgs> {
public:
    bool IsEnableZoom = false;
    static std::unique_ptr<EnablePinchableZoomEventArgs> Create(bool isEnableZoom)
    {
        return MakeEvent<EnablePinchableZoomEventArgs>([&](auto& e) { e.IsEnableZoom = isEnableZoom; });
    }
    void Clear() override {}
};

// The player chose a level; `FromMain` only for the main page's continue button.
class EnterGameEventArgs final : public tess::EventArgs<EnterGameEventArgs> {
public:
    std::shared_ptr<LevelData> LevelData;
    tess::UserData UserData;
    bool FromMain = false;
    static std::unique_ptr<EnterGameEventArgs> Create(std::shared_ptr<Tessary2::LevelData> levelData,
                                                      tess::UserData userData, bool fromMain)
    {
        return MakeEvent<EnterGameEventArgs>([&](auto& e) {
            e.LevelData = std::move(levelData);
            e.UserData = std::move(userData);
            e.FromMain = fromMain;
        });
    }
    void Clear() override
    {
        LevelData.reset();
        UserData = {};
    }
};

// Leave the level. A select-level record asks for the next level's form after leaving; whoever
// handles the event takes it over.
class ExitGameEventArgs final : public tess::EventArgs<ExitGameEventArgs> {
public:
    bool IsWin = false;
    tess::UserData UserData;
    std::unique_ptr<OpenSelectLevelFormParam> OpenSelectLevelFormParam;
    ExitGameEventArgs();
    ~ExitGameEventArgs() override;
    static std::unique_ptr<ExitGameEventArgs>
    Create(bool isWin, std::unique_ptr<Tessary2::OpenSelectLevelFormParam> param, tess::UserData userData);
    void Clear() override;
};

// A purchase was delivered (fired when its thank-you toast closes).
class IAPPurchasedEventArgs final : public tess::EventArgs<IAPPurchasedEventArgs> {
public:
    bool NeedRefreshButtons = false;
    int AddCoinNums = 0;
    static std::unique_ptr<IAPPurchasedEventArgs> Create(bool needRefreshButtons, int addCoinNums)
    {
        return MakeEvent<IAPPurchasedEventArgs>([&](auto& e) {
            e.NeedRefreshButtons = needRefreshButtons;
            e.AddCoinNums = addCoinNums;
        });
    }
    void Clear() override {}
};

class MainViewJumpChildEventArgs final : public tess::EventArgs<MainViewJumpChildEventArgs> {
public:
    int JumpChildIndex = 0;
    static std::unique_ptr<MainViewJumpChildEventArgs> Create(int index)
    {
        return MakeEvent<MainViewJumpChildEventArgs>([&](auto& e) { e.JumpChildIndex = index; });
    }
    void Clear() override {}
};

class MainViewPauseBannerAutoMoveEventArgs final : public tess::EventArgs<MainViewPauseBannerAutoMoveEventArgs> {
public:
    bool IsPause = false;
    static std::unique_ptr<MainViewPauseBannerAutoMoveEventArgs> Create(bool isPause)
    {
        return MakeEvent<MainViewPauseBannerAutoMoveEventArgs>([&](auto& e) { e.IsPause = isPause; });
    }
    void Clear() override {}
};

// `IsOpenForm`: the daily-bonus form opens (true) or closes.
class RefreshDailyBonusRedDotEventArgs final : public tess::EventArgs<RefreshDailyBonusRedDotEventArgs> {
public:
    bool IsOpenForm = false;
    tess::UserData UserData;
    static std::unique_ptr<RefreshDailyBonusRedDotEventArgs> Create(bool isOpenForm, tess::UserData userData)
    {
        return MakeEvent<RefreshDailyBonusRedDotEventArgs>([&](auto& e) {
            e.IsOpenForm = isOpenForm;
            e.UserData = std::move(userData);
        });
    }
    void Clear() override { UserData = {}; }
};

// Fly the hints just won from there to the hint button, then call `OnCompleted`. World space.
class ShowGetHintAnimEventArgs final : public tess::EventArgs<ShowGetHintAnimEventArgs> {
public:
    glm::vec3 StartWorldPosition{0};
    glm::vec3 StartWorldScale{1};
    std::function<void()> OnCompleted;
    static std::unique_ptr<ShowGetHintAnimEventArgs> Create(glm::vec3 worldPosition, glm::vec3 worldScale,
                                                            std::function<void()> onCompleted)
    {
        return MakeEvent<ShowGetHintAnimEventArgs>([&](auto& e) {
            e.StartWorldPosition = worldPosition;
            e.StartWorldScale = worldScale;
            e.OnCompleted = std::move(onCompleted);
        });
    }
    void Clear() override { OnCompleted = nullptr; }
};

// Declared for the journey mode, which nothing fires.
class ShowJourneyLevelWinAnimEventArgs final : public tess::EventArgs<ShowJourneyLevelWinAnimEventArgs> {
public:
    bool IsWin = false;
    std::shared_ptr<LevelData> LevelInfo;
    static std::unique_ptr<ShowJourneyLevelWinAnimEventArgs> Create(bool isWin,
                                                                    std::shared_ptr<Tessary2::LevelData> levelData)
    {
        return MakeEvent<ShowJourneyLevelWinAnimEventArgs>([&](auto& e) {
            e.IsWin = isWin;
            e.LevelInfo = std::move(levelData);
        });
    }
    void Clear() override { LevelInfo.reset(); }
};

class ShowMainFormBlockerEventArgs final : public tess::EventArgs<ShowMainFormBlockerEventArgs> {
public:
    bool ShowBlocker = false;
    static std::unique_ptr<ShowMainFormBlockerEventArgs> Create(bool showBlocker)
    {
        return MakeEvent<ShowMainFormBlockerEventArgs>([&](auto& e) { e.ShowBlocker = showBlocker; });
    }
    void Clear() override {}
};

// World space.
class ShowPlayingRewardSkeletonAnimEventArgs final : public tess::EventArgs<ShowPlayingRewardSkeletonAnimEventArgs> {
public:
    glm::vec3 WorldPosition{0};
    glm::vec3 WorldScale{1};
    static std::unique_ptr<ShowPlayingRewardSkeletonAnimEventArgs> Create(glm::vec3 worldPosition, glm::vec3 worldScale)
    {
        return MakeEvent<ShowPlayingRewardSkeletonAnimEventArgs>([&](auto& e) {
            e.WorldPosition = worldPosition;
            e.WorldScale = worldScale;
        });
    }
    void Clear() override {}
};

// The displayed coin balance goes from `LastCoinCount` to `NewCoinCount`.
class UpdateCoinEventArgs final : public tess::EventArgs<UpdateCoinEventArgs> {
public:
    tess::UserData UserData;
    int LastCoinCount = 0;
    int NewCoinCount = 0;
    static std::unique_ptr<UpdateCoinEventArgs> Create(int lastCoinCount, int newCoinCount, tess::UserData userData)
    {
        return MakeEvent<UpdateCoinEventArgs>([&](auto& e) {
            e.UserData = std::move(userData);
            e.LastCoinCount = lastCoinCount;
            e.NewCoinCount = newCoinCount;
        });
    }
    void Clear() override { UserData = {}; }
};

class UpdateHintEventArgs final : public tess::EventArgs<UpdateHintEventArgs> {
public:
    tess::UserData UserData;
    int LastCount = 0;
    int NewCount = 0;
    static std::unique_ptr<UpdateHintEventArgs> Create(int lastCount, int newCount, tess::UserData userData)
    {
        return MakeEvent<UpdateHintEventArgs>([&](auto& e) {
            e.UserData = std::move(userData);
            e.LastCount = lastCount;
            e.NewCount = newCount;
        });
    }
    void Clear() override { UserData = {}; }
};

// Level loading progress, 0 to 1.
class UpdateLoadingProgressEventArgs final : public tess::EventArgs<UpdateLoadingProgressEventArgs> {
public:
    float Progress = 0;
    tess::UserData UserData;
    static std::unique_ptr<UpdateLoadingProgressEventArgs> Create(float progress, tess::UserData userData)
    {
        return MakeEvent<UpdateLoadingProgressEventArgs>([&](auto& e) {
            e.Progress = progress;
            e.UserData = std::move(userData);
        });
    }
    void Clear() override { UserData = {}; }
};

}  // namespace Tessary2
