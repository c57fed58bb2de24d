// The language choice (1006): the current language, the device's language and all others under
// their titles. A tapped row looks selected; the confirm button switches to it, and the choice is
// remembered by the localization manager.
//
// Children bound by name: "Close", "Set", "List" (a recycling list with the templates "Title" and
// "Language"); a title row's "Text"; a language row's "Name", "NameSelected" and "Selected".
#pragma once

#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/VexoFormEx.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace tess {
class Node;
class Text;
class RecyclingList;
}  // namespace tess

namespace Tessary2 {

class UILanguageTitleCell final : public tess::Component {
public:
    void SetData(const std::string& titleName);

protected:
    void OnCreate() override;

private:
    tess::Text* m_textTitle = nullptr;
};

class UILanguageCell final : public tess::Component {
public:
    void SetData(int index, const LocalizationMgr::LanguageInfo& language, std::function<void(int)> onClick);
    void OnClickSelected();

protected:
    void OnCreate() override;

private:
    tess::Text* m_textLanguage = nullptr;
    tess::Text* m_textLanguageSelected = nullptr;
    tess::Node* m_goSelected = nullptr;
    tess::Node* m_button = nullptr;
    std::function<void(int)> m_action;
    int m_iDataIndex = -1;
};

class UILanguageForm final : public VexoFormEx {
public:
    static constexpr float kTitleRowSize = 124;
    static constexpr float kLanguageRowSize = 114;
    static constexpr float kLookAhead = 1000;

    using Row = std::variant<std::string, LocalizationMgr::LanguageInfo>;

    void LoadDatas();
    void OnClickSelectLanguageCell(int dataIndex);
    void OnClickSet();
    void OnClickClose();

    const std::vector<Row>& Rows() const { return m_dataList; }
    int SelectedDataIndex() const { return m_iSelectedDataIndex; }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override { return true; }

private:
    int GetNumberOfCells() const { return static_cast<int>(m_dataList.size()); }
    float GetCellViewSize(int dataIndex) const;
    void GetCellView(tess::Node& cell, int dataIndex);

    tess::Node* m_buttonClose = nullptr;
    tess::Node* m_buttonSet = nullptr;
    tess::RecyclingList* m_listView = nullptr;
    std::vector<Row> m_dataList;
    int m_iSelectedDataIndex = -1;
};

}  // namespace Tessary2
