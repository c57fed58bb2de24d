// The level tile and its row. Every level list (library, daily, categories, collection, my
// puzzles) builds its rows from `UILevelCell`, a row of `UILevelItem` tiles. A tile shows a
// picture's icon with markers for its state (locked with a price, free in a collection, new, its
// day, today's, in progress with a percentage, finished) and leads, by that state, to an unlock
// dialog, the insufficient-coins dialog, the retry dialog or level selection. In the my-puzzles
// lists a one-second press opens the delete dialog. Library and daily tiles report once a day per
// picture that the picture was seen for three seconds.
//
// Layout of a tile: "Mask" (the picture's mask) with "Icon" (a `UILevelIconImage`), "Button"
// (the whole tile) and the markers "Finished", "ChallengeFinished" (with "Count"), "Date" (with
// "Text"), "Today", "PlayToday", "Progress" (with "Fill" and "Text"), "New", "Free", "Lock"
// (with "Text"), "WhiteFrame", "Frame" (a `UIFrameImage`), "CompletedFinished" (with "Count"),
// "PlayLater", "Debug" (with "Text"). The row holds its tiles as "Item0", "Item1", ...
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/SleptTime.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "game/foundation/EnumEntranceType.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {
class Node;
class Text;
class Image;
class RectMask;
class Texture;
}  // namespace tess

namespace Tessary2 {

class LevelData;
class UILevelIconImage;
class UIFrameImage;

enum class EnumLevelCellType : int {
    None = 0,
    Library = 1,
    Challenge = 2,
    Categories = 3,
    Collection = 4,
    MyPuzzleInProgress = 5,
    MyPuzzleCompleted = 6,
    MyPuzzlePlayLater = 7,
};

class UILevelItem final : public tess::Component {
public:
    static constexpr float kSeenSeconds = 3;
    static constexpr float kLongPressSeconds = 1;
    static constexpr float kTapBlock = 0.5f;
    static constexpr int kIconPriorityBase = 300;
    static constexpr float kFramedMaskScale = 0.922f;

    void SetData(std::shared_ptr<LevelData> level, int dataIndex, EnumLevelCellType cellType,
                 const std::string& categoriesName, tess::RectMask* parentMask);
    void RefreshProgress();
    void ResetUI();
    EnumEntranceType GetEntranceType() const;
    // 1 seen for three seconds, 2 opened.
    void SendLevelShowEvent(int type);

    void OnClickEnterGame();
    void OnClickMarkPlayLater();
    // Test mode: copies the picture's name and says so for a second.
    void OnClickDebug();
    // The tile's button: a press shrinks the tile and, in the my-puzzles lists, starts the long
    // press; a release, a drag or leaving ends both.
    void TouchDown();
    void EndPress();

    const std::shared_ptr<LevelData>& Level() const { return m_levelData; }
    bool IsLocked() const { return m_bIsLocked; }
    UILevelIconImage* Icon() const { return m_levelIconImage; }
    // The tile's picture once it has arrived; a tile takes no tap before.
    std::shared_ptr<tess::Texture> IconTexture() const;

protected:
    void OnCreate() override;
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // Every frame while it counts how long it has been in view.
    double NextUpdate() const override;
    void OnDisable() override;
    void OnDestroy() override { CancelLongPress(); }

private:
    void TryOpenSelectLevelForm();
    void EnterSelectLevelForm(bool videoUnlock, std::shared_ptr<LevelData> level, std::shared_ptr<tess::Texture> tex);
    tess::Task<> OpenSelectLevel(bool videoUnlock, std::shared_ptr<LevelData> level,
                                 std::shared_ptr<tess::Texture> texture);
    void OnUnlockCallback(const std::string& name, bool unlocked, bool videoUnlock,
                          std::shared_ptr<tess::Texture> texture);
    tess::Task<> RefreshScrollStateLater();
    tess::Task<> WaitLongPress(tess::CancellationToken token);
    void CancelLongPress();
    void ApplyPriceRule();

    tess::Node* m_maskRectTransform = nullptr;  // children: live as long as the tile
    UILevelIconImage* m_levelIconImage = nullptr;
    tess::Node* m_debugBox = nullptr;
    tess::Text* m_debugText = nullptr;
    tess::Node* m_finishedTag = nullptr;
    tess::Node* m_challengeFinishedTag = nullptr;
    tess::Text* m_textChallengeFinishedPieceCount = nullptr;
    tess::Node* m_dateTag = nullptr;
    tess::Text* m_textDate = nullptr;
    tess::Node* m_todayChallengeTag = nullptr;
    tess::Node* m_playTodayChallengeTag = nullptr;
    tess::Node* m_progressTag = nullptr;
    tess::Image* m_progressImage = nullptr;
    tess::Text* m_textProgress = nullptr;
    tess::Node* m_newTag = nullptr;
    tess::Node* m_freeTag = nullptr;
    tess::Node* m_lockTag = nullptr;
    tess::Text* m_textPrice = nullptr;
    tess::Node* m_buttonPlayLater = nullptr;
    tess::Node* m_goWhiteFrame = nullptr;
    UIFrameImage* m_imageLevelFrame = nullptr;
    tess::Node* m_completedViewFinishedTag = nullptr;
    tess::Text* m_textNormalLevelFinishedPieceCount = nullptr;

    std::shared_ptr<LevelData> m_levelData;
    std::string m_sCategoriesName;
    std::string m_sIconName;  // the picture the icon shows or is loading
    EnumLevelCellType m_levelCellType = EnumLevelCellType::None;
    int m_iDataIndex = 0;
    tess::Ref<tess::Node> m_parentMask;
    bool m_bNeedSendShowEvent = false;
    float m_fCellVisibilityTime = 0;
    tess::SleptTime m_slept;   // frames the loop slept through while the cell counts its time seen
    bool m_bCounting = false;  // the cell was seen at the last frame that ran
    bool m_bIsLocked = false;
    bool m_bIsFreeCollectionLevel = false;
    std::optional<tess::CancellationSource> m_waitLongPressCancellationTokenSource;
    float m_fProgress = 0;
};

class UILevelCell final : public tess::Component {
public:
    void SetDatas(const std::vector<std::shared_ptr<LevelData>>& row, int dataIndex, EnumLevelCellType cellType,
                  const std::string& categoriesName, tess::RectMask* parentMask);
    void RefreshCellView();
    void OnCellViewWillRecycle();
    const std::vector<UILevelItem*>& Items() const { return m_levelItems; }

protected:
    void OnCreate() override;

private:
    std::vector<UILevelItem*> m_levelItems;
};

}  // namespace Tessary2
