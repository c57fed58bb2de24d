// Form-open parameter records: what a form needs when it opens, passed as the user data of its
// open call. One class a receiving form. The sender fills one with `Create` (from the reference
// pool) and hands it over; the form copies what it needs in its open hook, and the record goes
// back to the pool, where `Clear` drops what it refers to. A form ignores records of any other
// class and keeps its previous values.
#pragma once

#include "framework/base/ReferencePool.h"
#include "game/foundation/EnumEntranceType.h"
#include "game/foundation/VexoFormEx.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace tess {
class Texture;
}

// The daily challenge's calendar records live outside the game's namespace.
class MonthlyRecord;

// So do the cloud-backup package's snapshots.
namespace CloudBackup::Runtime {
class PlayerBackupData;
}

namespace Tessary2 {

// These can stay incomplete because the records hold them only through shared_ptr, whose deleter
// is fixed when the pointer is first made. Moving and resetting such a pointer needs no
// definition, so a sender that just passes one along needs no data header; code that reads through
// the pointer must include it.
class LevelData;
class DRLevelCategories;
class LibraryBannerData;
using CloudBackup::Runtime::PlayerBackupData;
class CollectionData;
class PostcardData;
class PostcardEventsData;
class GetRewardData;

// Takes a record of `T` from the pool and lets `fill` set its fields.
template <class T, class F> std::unique_ptr<T> MakeParam(F&& fill)
{
    // The fill runs to its end before the record is returned, so the Create methods may capture
    // their by-value arguments by reference and move out of them. A record may have been used
    // before, so a fill has to assign the fields that its Clear leaves alone.
    auto p = tess::ReferencePool::Acquire<T>();
    fill(*p);
    return p;
}

// For UIAccountDeletingForm 3013.
class OpenAccountDeletingFormParam final : public tess::IReference {
public:
    // An empty std::function throws when called, so a receiver has to test it wherever a sender
    // may pass none. That holds for the callbacks of the other records too.
    std::function<void(bool)> CancelDeleteAccountCallback;
    static std::unique_ptr<OpenAccountDeletingFormParam> Create(std::function<void(bool)> cancelDeleteAccountCallback)
    {
        return MakeParam<OpenAccountDeletingFormParam>(
            [&](auto& p) { p.CancelDeleteAccountCallback = std::move(cancelDeleteAccountCallback); });
    }
    // Assigning {} destroys the stored callable with all it captured; otherwise a record idle in
    // the pool would keep those captures alive.
    void Clear() override { CancelDeleteAccountCallback = {}; }
};

// For UICategoriesForm 1003; one of the two is null.
class OpenCategoriesFormParam final : public tess::IReference {
public:
    std::shared_ptr<DRLevelCategories> LevelCategories;
    // From here on the bare name LibraryBannerData means this field inside the class, which is why
    // Create spells the type Tessary2::LibraryBannerData. The same applies wherever a field below
    // shares the name of its type.
    std::shared_ptr<LibraryBannerData> LibraryBannerData;
    // No flag says which of the two applies; the non-null pointer is the only sign. A sender with
    // just categories passes Create(levelCategories, nullptr), and both values are stored as
    // given.
    static std::unique_ptr<OpenCategoriesFormParam>
    Create(std::shared_ptr<Tessary2::DRLevelCategories> levelCategories,
           std::shared_ptr<Tessary2::LibraryBannerData> libraryBannerData)
    {
        return MakeParam<OpenCategoriesFormParam>([&](auto& p) {
            p.LevelCategories = std::move(levelCategories);
            p.LibraryBannerData = std::move(libraryBannerData);
        });
    }
    // Both are reset because either may be the one that was set; resetting a null pointer does
    // nothing.
    void Clear() override
    {
        LevelCategories = {};
        LibraryBannerData = {};
    }
};

// For UIChallengeTrophlesForm 3022; `IsNewGet`: a trophy just won, offered to claim.
class OpenChallengeTrophlesFormParam final : public tess::IReference {
public:
    // The leading :: names the global class, since MonthlyRecord is not part of Tessary2 and the
    // bare name is taken by this field.
    std::shared_ptr<::MonthlyRecord> MonthlyRecord;
    bool IsNewGet = false;
    static std::unique_ptr<OpenChallengeTrophlesFormParam> Create(std::shared_ptr<::MonthlyRecord> monthlyRecord,
                                                                  bool isNewGet)
    {
        return MakeParam<OpenChallengeTrophlesFormParam>([&](auto& p) {
            p.MonthlyRecord = std::move(monthlyRecord);
            p.IsNewGet = isNewGet;
        });
    }
    // IsNewGet keeps its old value in the pool, which is harmless because Create writes it again:
    // a record last used with true and then created with false reads false.
    void Clear() override { MonthlyRecord = {}; }
};

// For UIChoosePlayerDataForm 3011.
class OpenChoosePlayerDataFormParam final : public tess::IReference {
public:
    std::shared_ptr<PlayerBackupData> LocalPlayerBackupData;
    std::shared_ptr<PlayerBackupData> CloudPlayerBackupData;
    std::function<void(bool)> ChooseDataCallback;
    // The two snapshots have the same type, so the compiler does not catch them swapped: the local
    // one comes first, the cloud one second.
    static std::unique_ptr<OpenChoosePlayerDataFormParam>
    Create(std::shared_ptr<PlayerBackupData> localPlayerBackupData,
           std::shared_ptr<PlayerBackupData> cloudPlayerBackupData, std::function<void(bool)> chooseDataCallback)
    {
        return MakeParam<OpenChoosePlayerDataFormParam>([&](auto& p) {
            p.LocalPlayerBackupData = std::move(localPlayerBackupData);
            p.CloudPlayerBackupData = std::move(cloudPlayerBackupData);
            p.ChooseDataCallback = std::move(chooseDataCallback);
        });
    }
    // The callback goes along with the snapshots, as its captures could otherwise hold on to
    // objects of the sender.
    void Clear() override
    {
        LocalPlayerBackupData = {};
        CloudPlayerBackupData = {};
        ChooseDataCallback = {};
    }
};

// For UICoinShopForm 2010; opened from a coin counter's add button.
class OpenCoinShopFormParam final : public tess::IReference {
public:
    bool IsFormAddCoins = false;
    static std::unique_ptr<OpenCoinShopFormParam> Create(bool isFormAddCoins)
    {
        return MakeParam<OpenCoinShopFormParam>([&](auto& p) { p.IsFormAddCoins = isFormAddCoins; });
    }
    // The one field is a plain bool that Create overwrites, so there is nothing to release.
    void Clear() override {}
};

// For UICollectionForm 1004.
class OpenCollectionFormParam final : public tess::IReference {
public:
    // Shared ownership: the texture stays alive while this record holds it, even if the sender
    // lets go of its own pointer before the form opens.
    std::shared_ptr<tess::Texture> MainTexture;
    std::shared_ptr<CollectionData> Collection;
    static std::unique_ptr<OpenCollectionFormParam> Create(std::shared_ptr<tess::Texture> mainTexture,
                                                           std::shared_ptr<Tessary2::CollectionData> collection)
    {
        return MakeParam<OpenCollectionFormParam>([&](auto& p) {
            p.MainTexture = std::move(mainTexture);
            p.Collection = std::move(collection);
        });
    }
    // Without these resets a pooled record would keep the texture and the collection in memory
    // until its next use.
    void Clear() override
    {
        MainTexture = {};
        Collection = {};
    }
};

// For UIDailyBonusForm 2015.
class OpenDailyBonusFormParam final : public tess::IReference {
public:
    bool IsAutoOpen = false;
    static std::unique_ptr<OpenDailyBonusFormParam> Create(bool isAutoOpen)
    {
        return MakeParam<OpenDailyBonusFormParam>([&](auto& p) { p.IsAutoOpen = isAutoOpen; });
    }
    // Nothing here refers to another object, and Create sets the flag anew, so the override may
    // stay empty.
    void Clear() override {}
};

// For UIDailyRewardsForm 2008.
class OpenDailyRewardFormParam final : public tess::IReference {
public:
    // The form needs its own copy to call this on closing: the record goes back to the pool
    // earlier, and Clear empties the field then.
    std::function<void()> OnCloseDailyRewardFormCallback;
    static std::unique_ptr<OpenDailyRewardFormParam> Create(std::function<void()> onCloseDailyRewardFormCallback)
    {
        return MakeParam<OpenDailyRewardFormParam>(
            [&](auto& p) { p.OnCloseDailyRewardFormCallback = std::move(onCloseDailyRewardFormCallback); });
    }
    void Clear() override { OnCloseDailyRewardFormCallback = {}; }
};

// For UIDeleteLevelForm 2005.
class OpenDeleteLevelFormParam final : public tess::IReference {
public:
    std::shared_ptr<tess::Texture> MainTexture;
    std::shared_ptr<LevelData> LevelData;
    // Both arguments are taken by value and moved on, so a caller that passes its own pointers
    // keeps them, and one that moves them in avoids an extra reference count.
    static std::unique_ptr<OpenDeleteLevelFormParam> Create(std::shared_ptr<tess::Texture> mainTexture,
                                                            std::shared_ptr<Tessary2::LevelData> levelData)
    {
        return MakeParam<OpenDeleteLevelFormParam>([&](auto& p) {
            p.MainTexture = std::move(mainTexture);
            p.LevelData = std::move(levelData);
        });
    }
    void Clear() override
    {
        MainTexture = {};
        LevelData = {};
    }
};

// For UIFlyCoinForm 3002; the start in world space, the end in screen space.
class OpenFlyCoinFormParam final : public tess::IReference {
public:
    // RewardCount and ShowRewardCount are stored independently and neither is derived from the
    // other, so a sender that wants the same number in both has to pass it twice.
    int RewardCount = 0;
    std::function<void()> OnCompleted;
    // The single 0 fills all components of the vector, here and in the field below.
    glm::vec3 StartWorldPosition{0};
    glm::vec2 EndScreenPosition{0};
    bool IsShowRewardCount = false;
    int ShowRewardCount = 0;
    // Run in the frame the form adds the coins, for an opener that stores what they pay for with
    // them, so that a kill during the flight keeps both or neither.
    std::function<void()> OnCredited;
    // The opener added the coins itself when they were earned (a video that paid them): the form
    // only flies them. A kill before the form opens must not lose what the player was paid.
    bool IsCredited = false;
    // OnCredited and IsCredited are not parameters. An opener that needs them sets them on the
    // returned record before handing it over.
    static std::unique_ptr<OpenFlyCoinFormParam> Create(int rewardCount, std::function<void()> onCompleted,
                                                        glm::vec3 startWorldPosition, glm::vec2 endScreenPosition,
                                                        bool isShowRewardCount, int showRewardCount)
    {
        return MakeParam<OpenFlyCoinFormParam>([&](auto& p) {
            p.RewardCount = rewardCount;
            p.OnCompleted = std::move(onCompleted);
            p.StartWorldPosition = startWorldPosition;
            p.EndScreenPosition = endScreenPosition;
            p.IsShowRewardCount = isShowRewardCount;
            p.ShowRewardCount = showRewardCount;
            // Marks the coins as not yet added, the usual case. With RewardCount 50 the form then
            // adds the 50 coins itself; an opener that has already added them must set the flag to
            // true after Create, or they would be paid twice.
            p.IsCredited = false;
        });
    }
    void Clear() override
    {
        OnCompleted = {};
        // Create never assigns OnCredited, so this reset is what keeps a reused record from
        // running the callback of an earlier opener.
        OnCredited = {};
        IsCredited = false;
    }
};

// For UIFrameDisplayForm 3024.
class OpenFrameDisplayFormParam final : public tess::IReference {
public:
    std::string FrameName;
    std::string LevelName;
    std::function<void()> OnFormCallback;
    // FrameName and LevelName are both strings, so their order matters and is not checked: the
    // frame comes first.
    static std::unique_ptr<OpenFrameDisplayFormParam> Create(std::string frameName, std::string levelName,
                                                             std::function<void()> onFormCallback)
    {
        return MakeParam<OpenFrameDisplayFormParam>([&](auto& p) {
            p.FrameName = std::move(frameName);
            p.LevelName = std::move(levelName);
            p.OnFormCallback = std::move(onFormCallback);
        });
    }
    void Clear() override
    {
        FrameName = {};
        LevelName = {};
        OnFormCallback = {};
    }
};

// For UIGameFinishedForm 1102; `Reward` in coins.
class OpenGameFinishedFormParam final : public tess::IReference {
public:
    int Reward = 0;
    std::shared_ptr<LevelData> LevelData;
    std::function<void()> CloseCallBack;
    // LevelData is shared with the sender, not copied, so changes made to the level through either
    // pointer are seen through the other.
    static std::unique_ptr<OpenGameFinishedFormParam> Create(int reward, std::shared_ptr<Tessary2::LevelData> levelData,
                                                             std::function<void()> closeCallBack)
    {
        return MakeParam<OpenGameFinishedFormParam>([&](auto& p) {
            p.Reward = reward;
            p.LevelData = std::move(levelData);
            p.CloseCallBack = std::move(closeCallBack);
        });
    }
    // Reward is left as it is, since Create writes it before the record is used again.
    void Clear() override
    {
        LevelData = {};
        CloseCallBack = {};
    }
};

// For UIGameForm 1101, with its open animation.
class OpenGameFormParam final : public tess::IReference {
public:
    std::shared_ptr<LevelData> LevelData;
    // AnimType is nested in VexoFormEx and so cannot be named from a forward declaration; this is
    // why the header includes that class in full. The braces give the zero value, which Create
    // replaces.
    VexoFormEx::AnimType OpenAnimType{};
    static std::unique_ptr<OpenGameFormParam> Create(std::shared_ptr<Tessary2::LevelData> levelData,
                                                     VexoFormEx::AnimType openAnimType)
    {
        return MakeParam<OpenGameFormParam>([&](auto& p) {
            p.LevelData = std::move(levelData);
            p.OpenAnimType = openAnimType;
        });
    }
    // Only the level is dropped; the animation type is a plain value without ownership.
    void Clear() override { LevelData = {}; }
};

// For UIGetRewardsForm 3021.
class OpenGetRewardsFormParam final : public tess::IReference {
public:
    // The list holds shared pointers, so copying it copies the pointers and not the rewards behind
    // them.
    std::vector<std::shared_ptr<GetRewardData>> RewardDataList;
    static std::unique_ptr<OpenGetRewardsFormParam>
    Create(std::vector<std::shared_ptr<Tessary2::GetRewardData>> rewardDataList)
    {
        // Moving the list hands over its storage without touching the reference count of each
        // reward.
        return MakeParam<OpenGetRewardsFormParam>([&](auto& p) { p.RewardDataList = std::move(rewardDataList); });
    }
    // Replacing the list with an empty one releases this record's hold on all the rewards in it.
    void Clear() override { RewardDataList = {}; }
};

// For UIInsufficientCoinsForm 2006.
class OpenInsufficientCoinsFormParam final : public tess::IReference {
public:
    std::function<void()> OnCallback;
    static std::unique_ptr<OpenInsufficientCoinsFormParam> Create(std::function<void()> onCallback)
    {
        return MakeParam<OpenInsufficientCoinsFormParam>([&](auto& p) { p.OnCallback = std::move(onCallback); });
    }
    void Clear() override { OnCallback = {}; }
};

// For UILoadingLevelForm 3008.
class OpenLoadingLevelFormParam final : public tess::IReference {
public:
    std::function<void()> onLoadingLevelClose;
    // The field itself starts in lower case, so the suffix Arg keeps the parameter distinct from
    // it.
    static std::unique_ptr<OpenLoadingLevelFormParam> Create(std::function<void()> onLoadingLevelCloseArg)
    {
        return MakeParam<OpenLoadingLevelFormParam>(
            [&](auto& p) { p.onLoadingLevelClose = std::move(onLoadingLevelCloseArg); });
    }
    void Clear() override { onLoadingLevelClose = {}; }
};

// For UINotificationForm 3010.
class OpenNotificationFormParam final : public tess::IReference {
public:
    std::string Title;
    std::string Message;
    std::string ConfirmButtonStr;
    std::function<void()> ConfirmAction;
    std::function<void()> CancelAction;
    std::string CancelButtonStr;
    // The parameters do not follow the order of the fields: the message comes before the title.
    // Create("Delete it?", "Notice", ...) sets Message to "Delete it?" and Title to "Notice". Four
    // arguments are strings and two are callbacks of one type, so a swapped pair still compiles.
    static std::unique_ptr<OpenNotificationFormParam>
    Create(std::string message, std::string title, std::string confirmButtonStr, std::function<void()> confirmAction,
           std::string cancelButtonStr, std::function<void()> cancelAction)
    {
        return MakeParam<OpenNotificationFormParam>([&](auto& p) {
            p.Message = std::move(message);
            p.Title = std::move(title);
            p.ConfirmButtonStr = std::move(confirmButtonStr);
            p.ConfirmAction = std::move(confirmAction);
            p.CancelButtonStr = std::move(cancelButtonStr);
            p.CancelAction = std::move(cancelAction);
        });
    }
    // All six fields are emptied, so neither texts nor actions of one notification can reach the
    // next one that reuses the record.
    void Clear() override
    {
        Title = {};
        Message = {};
        ConfirmButtonStr = {};
        ConfirmAction = {};
        CancelAction = {};
        CancelButtonStr = {};
    }
};

// For UIPauseForm 4002.
class OpenPauseFormParam final : public tess::IReference {
public:
    std::function<void()> OnPauseFormCallback;
    static std::unique_ptr<OpenPauseFormParam> Create(std::function<void()> onPauseFormCallback)
    {
        return MakeParam<OpenPauseFormParam>([&](auto& p) { p.OnPauseFormCallback = std::move(onPauseFormCallback); });
    }
    // Releases what the callback captured as soon as the record returns to the pool, not when the
    // next pause replaces it.
    void Clear() override { OnPauseFormCallback = {}; }
};

// For UIPostcardEventAwardForm 3009; `IsClaim`: just completed and claimed.
class OpenPostcardEventsAwardFormParam final : public tess::IReference {
public:
    std::shared_ptr<PostcardData> PostcardData;
    bool IsClaim = false;
    static std::unique_ptr<OpenPostcardEventsAwardFormParam>
    Create(std::shared_ptr<Tessary2::PostcardData> postcardData, bool isClaim)
    {
        return MakeParam<OpenPostcardEventsAwardFormParam>([&](auto& p) {
            p.PostcardData = std::move(postcardData);
            p.IsClaim = isClaim;
        });
    }
    // IsClaim may stay as it was; Create takes it as a required argument and overwrites it.
    void Clear() override { PostcardData = {}; }
};

// For UIPostcardEventsForm 1007.
class OpenPostcardEventsFormParam final : public tess::IReference {
public:
    std::shared_ptr<tess::Texture> MainTexture;
    std::shared_ptr<PostcardEventsData> PostcardEventsData;
    // The pointers may be null as far as this record is concerned: Create stores them unchecked,
    // so a check belongs to whoever reads them.
    static std::unique_ptr<OpenPostcardEventsFormParam>
    Create(std::shared_ptr<tess::Texture> mainTexture, std::shared_ptr<Tessary2::PostcardEventsData> postcardEventsData)
    {
        return MakeParam<OpenPostcardEventsFormParam>([&](auto& p) {
            p.MainTexture = std::move(mainTexture);
            p.PostcardEventsData = std::move(postcardEventsData);
        });
    }
    void Clear() override
    {
        MainTexture = {};
        PostcardEventsData = {};
    }
};

// For UIRateUsForm 2009.
class OpenRateUsFormParam final : public tess::IReference {
public:
    std::function<void()> OnRateUsCallback;
    static std::unique_ptr<OpenRateUsFormParam> Create(std::function<void()> onRateUsCallback)
    {
        return MakeParam<OpenRateUsFormParam>([&](auto& p) { p.OnRateUsCallback = std::move(onRateUsCallback); });
    }
    void Clear() override { OnRateUsCallback = {}; }
};

// For UIRemoveWatermarkForm 2014.
class OpenRemoveWatermarkParam final : public tess::IReference {
public:
    std::shared_ptr<LevelData> LevelData;
    // The two textures have the same type, so which is which is purely an agreement between the
    // form that calls this and the sender that supplies it. They arrive as shared pointers, and a
    // callback that stores them keeps them alive.
    std::function<void(std::shared_ptr<tess::Texture>, std::shared_ptr<tess::Texture>, bool)> OnRemoveWatermarkCallback;
    static std::unique_ptr<OpenRemoveWatermarkParam>
    Create(std::shared_ptr<Tessary2::LevelData> levelData,
           std::function<void(std::shared_ptr<tess::Texture>, std::shared_ptr<tess::Texture>, bool)>
               onRemoveWatermarkCallback)
    {
        return MakeParam<OpenRemoveWatermarkParam>([&](auto& p) {
            p.LevelData = std::move(levelData);
            p.OnRemoveWatermarkCallback = std::move(onRemoveWatermarkCallback);
        });
    }
    // The callback can hold textures or a form through its captures, so it is dropped together
    // with the level.
    void Clear() override
    {
        LevelData = {};
        OnRemoveWatermarkCallback = {};
    }
};

// For UIRetryLevelForm 2012 or UIRetryLevelBForm 2013, as the sender chooses.
class OpenRetryLevelFormParam final : public tess::IReference {
public:
    std::shared_ptr<LevelData> LevelData;
    std::function<void()> RetryCallback;
    // One class serves both forms, as a form recognises its record by class; the choice between
    // them lies in the form id the sender opens, and nothing in the record tells them apart.
    static std::unique_ptr<OpenRetryLevelFormParam> Create(std::shared_ptr<Tessary2::LevelData> levelData,
                                                           std::function<void()> retryCallback)
    {
        return MakeParam<OpenRetryLevelFormParam>([&](auto& p) {
            p.LevelData = std::move(levelData);
            p.RetryCallback = std::move(retryCallback);
        });
    }
    void Clear() override
    {
        LevelData = {};
        RetryCallback = {};
    }
};

// For UISelectLevelForm 1002; `CategoryName` empty unless entered from a category.
class OpenSelectLevelFormParam final : public tess::IReference {
public:
    std::shared_ptr<tess::Texture> MainTexture;
    std::shared_ptr<LevelData> LevelData;
    bool IsVideoUnlockLevel = false;
    // The braces give 0, which is Library, a real entrance and not a marker for "unset". Create
    // therefore takes the entrance as a required argument.
    EnumEntranceType EntranceType{};
    std::string CategoryName;
    // From a category the sender passes EnumEntranceType::Categories with the category's name;
    // from elsewhere it passes an empty string. Nothing here checks that the two agree.
    static std::unique_ptr<OpenSelectLevelFormParam> Create(std::shared_ptr<tess::Texture> mainTexture,
                                                            std::shared_ptr<Tessary2::LevelData> levelData,
                                                            bool isVideoUnlockLevel, EnumEntranceType entranceType,
                                                            std::string categoryName)
    {
        return MakeParam<OpenSelectLevelFormParam>([&](auto& p) {
            p.MainTexture = std::move(mainTexture);
            p.LevelData = std::move(levelData);
            p.IsVideoUnlockLevel = isVideoUnlockLevel;
            p.EntranceType = entranceType;
            p.CategoryName = std::move(categoryName);
        });
    }
    // The flag and the entrance type stay behind as plain values. An ExitGameEventArgs can carry
    // this record as well, and it destroys the record in its own Clear if no handler has taken it.
    void Clear() override
    {
        MainTexture = {};
        LevelData = {};
        CategoryName = {};
    }
};

// For UISmallDialogForm 3004: a toast for `Duration` seconds; `AnyActionClose`: any tap closes it.
class OpenSmallDialogFormParam final : public tess::IReference {
public:
    float Duration = 0;
    std::string Message;
    bool AnyActionClose = false;
    std::function<void()> CloseDialogAction;
    // Create(2.0f, "Saved", true, {}) describes a toast of two seconds that a tap can end sooner
    // and that has no callback to run.
    static std::unique_ptr<OpenSmallDialogFormParam> Create(float duration, std::string message, bool anyActionClose,
                                                            std::function<void()> closeDialogAction)
    {
        return MakeParam<OpenSmallDialogFormParam>([&](auto& p) {
            p.Duration = duration;
            p.Message = std::move(message);
            p.AnyActionClose = anyActionClose;
            p.CloseDialogAction = std::move(closeDialogAction);
        });
    }
    void Clear() override
    {
        Message = {};
        CloseDialogAction = {};
    }
};

// For UISurveyAgeForm 3019; `OpenType` 1 completion exit, 2 next level, 3 game form exit.
class OpenSurveyAgeFormParam final : public tess::IReference {
public:
    // The initial 0 is none of the three listed types; it stands only until Create stores the
    // sender's value, which is not range-checked.
    int OpenType = 0;
    std::function<void()> OnCloseCallback;
    static std::unique_ptr<OpenSurveyAgeFormParam> Create(int openType, std::function<void()> onCloseCallback)
    {
        return MakeParam<OpenSurveyAgeFormParam>([&](auto& p) {
            p.OpenType = openType;
            p.OnCloseCallback = std::move(onCloseCallback);
        });
    }
    void Clear() override { OnCloseCallback = {}; }
};

// For UIUnlockCollectionForm 2007.
class OpenUnlockCollectionFormParam final : public tess::IReference {
public:
    std::shared_ptr<CollectionData> Collection;
    // The result reaches the sender only through this call, so the form has to copy it while
    // opening; Clear empties it once the record is returned.
    std::function<void(bool)> OnUnlockCallback;
    static std::unique_ptr<OpenUnlockCollectionFormParam> Create(std::shared_ptr<Tessary2::CollectionData> collection,
                                                                 std::function<void(bool)> onUnlockCallback)
    {
        return MakeParam<OpenUnlockCollectionFormParam>([&](auto& p) {
            p.Collection = std::move(collection);
            p.OnUnlockCallback = std::move(onUnlockCallback);
        });
    }
    // Order does not matter here: the two fields are independent, and both may already be empty.
    void Clear() override
    {
        Collection = {};
        OnUnlockCallback = {};
    }
};

// For UIUnlockLevelForm 2004; no postcard and 36 pieces outside postcard events.
class OpenUnlockLevelFormParam final : public tess::IReference {
public:
    std::shared_ptr<tess::Texture> LevelTexture;
    std::shared_ptr<LevelData> LevelData;
    std::shared_ptr<PostcardData> PostcardData;
    // The 0 holds only until Create runs. The 36 used outside postcard events is not filled in
    // here, so the sender has to pass it, together with a null postcard.
    int PostcardDefaultPieceCount = 0;
    // The string comes by const reference and is only sure to last for the call, so a callback
    // that keeps it must copy it. The two bools in the middle are told apart by position alone.
    std::function<void(const std::string&, bool, bool, std::shared_ptr<tess::Texture>)> OnUnlockCallback;
    // The callback is the third parameter, ahead of the postcard and the piece count, although its
    // field is declared last.
    static std::unique_ptr<OpenUnlockLevelFormParam>
    Create(std::shared_ptr<tess::Texture> levelTexture, std::shared_ptr<Tessary2::LevelData> levelData,
           std::function<void(const std::string&, bool, bool, std::shared_ptr<tess::Texture>)> onUnlockCallback,
           std::shared_ptr<Tessary2::PostcardData> postcardData, int postcardDefaultPieceCount)
    {
        return MakeParam<OpenUnlockLevelFormParam>([&](auto& p) {
            p.LevelTexture = std::move(levelTexture);
            p.LevelData = std::move(levelData);
            p.OnUnlockCallback = std::move(onUnlockCallback);
            p.PostcardData = std::move(postcardData);
            p.PostcardDefaultPieceCount = postcardDefaultPieceCount;
        });
    }
    // Texture, level and postcard may be shared with other owners; the resets give up only this
    // record's share of them.
    void Clear() override
    {
        LevelTexture = {};
        LevelData = {};
        PostcardData = {};
        OnUnlockCallback = {};
    }
};

// For UIWatchAdsGetHintForm 2003; `ADId` 101 from level select, 102 in a level.
class OpenWatchAdsGetHintFormParam final : public tess::IReference {
public:
    int ADId = 0;
    bool IsInLevel = false;
    std::function<void(bool)> OnGetHintCallback;
    // ADId and IsInLevel are stored separately and not checked against each other, so the sender
    // keeps them in step: 101 with false from level select, 102 with true in a level.
    static std::unique_ptr<OpenWatchAdsGetHintFormParam> Create(int aDId, bool isInLevel,
                                                                std::function<void(bool)> onGetHintCallback)
    {
        return MakeParam<OpenWatchAdsGetHintFormParam>([&](auto& p) {
            p.ADId = aDId;
            p.IsInLevel = isInLevel;
            p.OnGetHintCallback = std::move(onGetHintCallback);
        });
    }
    // The id and the flag are rewritten by Create, so only the callback has to go.
    void Clear() override { OnGetHintCallback = {}; }
};

}  // namespace Tessary2
