/*
 * Pairs each snapshot from the open parameter with a card, keeps the one tapped last, and turns
 * the confirm button into a single true or false callback. The choice travels as a shared pointer:
 * a card hands back the pointer it was given, and the form compares it with the first entry of its
 * own list, which is the cloud's. Card order and list order therefore have to agree. After a local
 * choice the form also listens for the upload's result, because the account may turn out to be
 * deleted or in deletion.
 */
#include "game/menus/account/UIChoosePlayerDataForm.h"

#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/PlayerBackupData.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/widgets/ToggleButton.h"
#include "game/menus/MenuKit.h"
#include "game/shell/GameEntry.h"

#include <charconv>
#include <fmt/format.h>

namespace Tessary2 {

using CloudBackup::Runtime::CloudBackupMgr;
using Code = CloudBackup::Runtime::EnumCloudBackupErrorCode;

namespace {

// Both keys look up entries in a snapshot's `BackupValues`, so they have to match the keys the
// snapshot was written with.
constexpr const char* kCoinKey = "CoinCacheKey";
constexpr const char* kSummariesKey = "AllLevelProgressKeyNewNew";

// Reads a number, or a string that is a whole decimal integer. "12" gives 12, while "", "12x", "
// 12" and a value too large for `int` give no result, so the caller keeps its fallback.
std::optional<int> AsInt(const tess::Json& value)
{
    if (value.IsNumber()) return value.AsInt();
    if (!value.IsString()) return std::nullopt;
    const std::string& s = value.AsString();
    int n = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
    // `from_chars` reports success for "12x" after reading 12; comparing the end pointer is what
    // rejects the trailing text.
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return n;
}

}  // namespace

// ---- one card ----

void UIPlayerDataPart::OnCreate()
{
    tess::Node& n = GetNode();
    m_toggleButton = n.GetComponent<ToggleButton>();
    m_textCoinCount = MenuKit::Find<tess::Text>(n, "Coins");
    m_textCompletedPuzzlesCount = MenuKit::Find<tess::Text>(n, "Completed");
    if (m_toggleButton) {
        if (tess::Node* selected = n.Find("Selected")) m_toggleButton->m_selectObjs.emplace_back(selected);
        m_toggleButton->onClick.Add(this, &UIPlayerDataPart::OnClick);
    }
}

// "a_1_20_5&b_0.5_20_9" gives 1: the first record's progress reaches 1, the second's stops at 0.5.
int UIPlayerDataPart::CountCompleted(const std::string& summaries)
{
    if (summaries.empty()) return 0;
    int count = 0;
    for (std::string_view record : tess::SplitViews(summaries, '&')) {
        auto fields = tess::SplitViews(record, '_');
        // A record cut short is skipped rather than read with its fields in the wrong places.
        if (fields.size() < 4) continue;
        // Names carry no '_', so the progress is the second field.
        double progress = 0;
        auto [end, error] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), progress);
        if (error == std::errc() && end == fields[1].data() + fields[1].size() && progress >= 1) ++count;
    }
    return count;
}

void UIPlayerDataPart::SetData(std::shared_ptr<PlayerBackupData> playerBackupData,
                               std::function<void(std::shared_ptr<PlayerBackupData>)> clickCallback, bool isSelect,
                               bool isCloudData)
{
    m_playerBackupData = std::move(playerBackupData);
    m_clickCallback = std::move(clickCallback);
    if (isSelect && m_toggleButton) m_toggleButton->OnSelect();

    DataManagerComponent* data = GameEntry::DataManager;
    int coins = data ? data->CoinCount() : 0;
    // Stays empty until the snapshot yields a count, so a stored count of 0 is not mistaken for a
    // missing entry.
    std::optional<int> completed;
    if (m_playerBackupData) {
        auto& values = m_playerBackupData->BackupValues;
        if (auto it = values.find(kCoinKey); it != values.end())
            if (auto n = AsInt(it->second)) coins = *n;
        if (auto it = values.find(kSummariesKey); it != values.end())
            completed = CountCompleted(it->second.IsString() ? it->second.AsString() : it->second.Dump());
    }
    // Without a summary entry, the local card counts the device's own finished levels, but the
    // cloud card shows 0, since the device's progress says nothing about the cloud.
    if (!completed) completed = isCloudData || !data ? 0 : int(data->GetAllCompletedLevels().size());
    if (m_textCoinCount) m_textCoinCount->SetText(fmt::format("X{0}", coins));
    if (m_textCompletedPuzzlesCount)
        m_textCompletedPuzzlesCount->SetText(
            fmt::format("X{0}<size=40> {1}</size>", *completed, Loc::Get("PuzzlesCompleted")));
}

void UIPlayerDataPart::OnClick()
{
    if (m_clickCallback) m_clickCallback(m_playerBackupData);
}

// ---- the form ----

void UIChoosePlayerDataForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_buttonClose = n.FindDeep("Close");
    m_buttonConfirm = n.FindDeep("Confirm");
    MenuKit::SetActive(m_buttonClose, false);
    MenuKit::OnClick(m_buttonConfirm, *this, [this] { OnClickConfirm(); });
    auto* group = MenuKit::Find<ToggleButtonGroup>(n, "Cards");
    // The cloud card comes first so that card 0 meets snapshot 0 in `OnOpen`.
    for (const char* name : {"CloudCard", "LocalCard"}) {
        auto* part = MenuKit::Find<UIPlayerDataPart>(n, name);
        if (!part) continue;
        if (group && part->Toggle()) part->Toggle()->SetGroup(group);
        m_playerDataParts.push_back(part);
    }
}

void UIChoosePlayerDataForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    auto* param = userData.As<OpenChoosePlayerDataFormParam>();
    if (!param) return;
    m_playerBackupDatas = {param->CloudPlayerBackupData, param->LocalPlayerBackupData};
    m_chooseDataCallback = param->ChooseDataCallback;
    for (size_t i = 0; i < m_playerDataParts.size() && i < m_playerBackupDatas.size(); ++i)
        m_playerDataParts[i]->SetData(
            m_playerBackupDatas[i], [this](std::shared_ptr<PlayerBackupData> d) { OnSelectPlayerBackupData(d); },
            i == 0, i == 0);
    // Matches the card preselected above, so confirming without a tap picks the cloud data.
    m_selectPlayerBackupData = m_playerBackupDatas.front();
}

void UIChoosePlayerDataForm::OnSelectPlayerBackupData(std::shared_ptr<PlayerBackupData> data)
{
    m_selectPlayerBackupData = std::move(data);
}

void UIChoosePlayerDataForm::OnClickConfirm()
{
    if (!Available()) return;
    try {
        // A null selection runs neither branch, but the form still closes.
        if (m_selectPlayerBackupData && !m_playerBackupDatas.empty()) {
            auto callback = m_chooseDataCallback;
            // Compares identity, not content: two snapshots with equal values are still different
            // choices.
            if (m_selectPlayerBackupData == m_playerBackupDatas.front()) {
                // Deleted before the callback runs; afterwards, it could wipe progress the
                // callback had just brought in.
                if (GameEntry::DataManager) GameEntry::DataManager->LevelProgresses().DeleteAllLevelProgress();
                if (callback) callback(true);
            } else {
                CloudBackupMgr* cloud = CloudBackupMgr::Instance();
                // Removing first keeps a single registration, and adding before the callback means
                // a result raised during the call is not missed.
                cloud->UploadDataEvent.Remove(this, &UIChoosePlayerDataForm::OnUploadDataEvent);
                cloud->UploadDataEvent.Add(this, &UIChoosePlayerDataForm::OnUploadDataEvent);
                if (callback) callback(false);
            }
        }
    } catch (const std::exception& e) {
        tess::Log::Error("UIChoosePlayerDataForm: {}", e.what());
    }
    // Dropped even after an exception, so the callback cannot be run a second time from here.
    m_chooseDataCallback = {};
    Close();
}

// Handles one result, then stops listening. Codes other than the two account states, success
// included, need nothing from this form.
void UIChoosePlayerDataForm::OnUploadDataEvent(Code code)
{
    CloudBackupMgr* cloud = CloudBackupMgr::Instance();
    cloud->UploadDataEvent.Remove(this, &UIChoosePlayerDataForm::OnUploadDataEvent);
    if (code == Code::AccountDeleted)
        cloud->DeleteCachesAndRestartApp(true, true, true);
    else if (code == Code::AccountDeleting)
        MenuKit::OpenForm(EnumUIForm::UIAccountDeletingForm);
}

}  // namespace Tessary2
