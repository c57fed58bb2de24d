// The postcards a player has completed: the awards room (1008), every one newest first, two to a
// row, with the day it was done; the award form (3009), one postcard played in large with its name
// and date, with a claim button right after it was completed; and the small animated entrance
// button to the room.
//
// Layouts: the room's "Close" and "Awards" (the list part: "List" with the row template
// "UIPostcardAwardCell" of "Item0", "Item1", each with "Icon", "Date" and "Button"; "EmptyBox");
// the award form's "Bg", "Frame", "Name", "Date", "Chapter", "Buttons" (an alpha group), "Ok",
// "Claim" and "Icon"; the entrance button's animation state "AwardEntrance", "Button" and "Light".
#pragma once

#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "game/foundation/VexoFormEx.h"
#include "game/menus/UIBaseViewPart.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tess {
class Node;
class Text;
class Image;
class CanvasGroup;
class RecyclingList;
class KeyframePlayer;
class Sequence;
}  // namespace tess

namespace Tessary2 {

class PostcardData;
class UILevelIconImage;

class UIPostcardAwardItem final : public tess::Component {
public:
    static constexpr int kPicturePriority = 300;
    void SetData(std::shared_ptr<PostcardData> postcard);
    void ResetUI();
    void OnClick();

protected:
    void OnCreate() override;

private:
    void Bind();
    bool m_bound = false;
    tess::Text* m_textCompletedDateTime = nullptr;  // children: live as long as the item
    UILevelIconImage* m_levelIconImage = nullptr;
    std::shared_ptr<PostcardData> m_postcardData;
};

class UIPostcardAwardCell final : public tess::Component {
public:
    void SetDatas(const std::vector<std::shared_ptr<PostcardData>>& row);
    void ResetAll();

protected:
    void OnCreate() override;

private:
    std::vector<UIPostcardAwardItem*> m_levelItems;  // children: live as long as the cell
};

class UIPostcardAwardsViewPart final : public UIBaseViewPart {
public:
    static constexpr float kCellHeight = 600;
    static constexpr float kLookAhead = 1000;

    void OnInit() override;
    void OnOpen() override {}
    void Show(bool isShow) override;
    void OnClose() override;
    int RowCount() const { return m_levelList ? static_cast<int>(m_levelList->size()) : 0; }
    const std::vector<std::vector<std::shared_ptr<PostcardData>>>* Rows() const
    {
        return m_levelList ? &*m_levelList : nullptr;
    }

private:
    void Build();

    tess::RecyclingList* m_list = nullptr;  // children: live as long as the part
    tess::Node* m_goEmptyBox = nullptr;
    std::optional<std::vector<std::vector<std::shared_ptr<PostcardData>>>> m_levelList;
};

class UIPostcardAwardsRoomForm final : public VexoFormEx {
public:
    void OnClickClose();
    UIPostcardAwardsViewPart* Part() const { return m_postcardAwardsViewPart; }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnResume() override;
    void OnPause() override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override;
    void CloseByAndroidBack() override { OnClickClose(); }

private:
    UIPostcardAwardsViewPart* m_postcardAwardsViewPart = nullptr;  // a child: lives as long as the form
};

class UIPostcardEventAwardForm final : public VexoFormEx {
public:
    static constexpr int kPicturePriority = 300;
    bool ClaimShown() const;
    bool AnimationDone() const { return m_bCanCloseByAndroidBack; }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnCloseFinished() override;
    bool GetCanAndroidBackCloseForm() override { return m_bCanCloseByAndroidBack; }

private:
    void PlayOpenAnim();

    tess::Image* m_imageBg = nullptr;  // children: live as long as the form
    tess::Node* m_frame = nullptr;
    tess::Text* m_textPostcardName = nullptr;
    tess::Text* m_textCompletedDateTime = nullptr;
    tess::Node* m_imageChapter = nullptr;
    tess::CanvasGroup* m_buttonsGroup = nullptr;
    tess::Node* m_buttonOk = nullptr;
    tess::Node* m_buttonClaim = nullptr;
    UILevelIconImage* m_levelIconImage = nullptr;
    bool m_bCanCloseByAndroidBack = false;
    std::shared_ptr<PostcardData> m_postcardData;
};

// A small button that plays "AwardEntrance" when asked and rests on the animation's first pose.
class UIAwardRoomButton final : public tess::Component {
public:
    static constexpr const char* kState = "AwardEntrance";
    void ResetUI();
    void PlayAwardEntranceAnim();
    void OnAwardEntranceAnimCompleted() { ResetUI(); }
    std::function<void()> OnClickAction;

protected:
    void OnCreate() override;

private:
    void OnClickButton();
    tess::KeyframePlayer* m_animator = nullptr;  // on the button's node
    tess::Node* m_light = nullptr;
};

}  // namespace Tessary2
