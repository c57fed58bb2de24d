// The choice between the cloud's snapshot and the device's own (3011), opened by the cloud
// backup's UI helper when a download finds a snapshot newer than the one this device knows. Two
// cards show each snapshot's coins and finished pictures; the cloud card starts selected. The
// only way out is the confirm button: the cloud data drops the local level progress and hands back
// to the manager, which applies it and restarts; the local data is uploaded.
//
// Children bound by name: "Close" (hidden for good), "Confirm", the cards "CloudCard" and
// "LocalCard" (each a `UIPlayerDataPart` with "Coins" and "Completed" texts).
#pragma once

#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/foundation/VexoFormEx.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {
class Node;
class Text;
}  // namespace tess

class ToggleButton;

namespace CloudBackup::Runtime {
class PlayerBackupData;
}

namespace Tessary2 {

using CloudBackup::Runtime::PlayerBackupData;

// One card: a snapshot's coins and finished pictures.
class UIPlayerDataPart final : public tess::Component {
public:
    void SetData(std::shared_ptr<PlayerBackupData> playerBackupData,
                 std::function<void(std::shared_ptr<PlayerBackupData>)> clickCallback, bool isSelect, bool isCloudData);
    void OnClick();

    ToggleButton* Toggle() const { return m_toggleButton; }

    // The finished pictures of a level-summary text ("name_progress_pieces_time" records joined by
    // '&'); a record whose progress is not a number counts as not finished.
    static int CountCompleted(const std::string& summaries);

protected:
    void OnCreate() override;

private:
    ToggleButton* m_toggleButton = nullptr;
    tess::Text* m_textCoinCount = nullptr;
    tess::Text* m_textCompletedPuzzlesCount = nullptr;
    std::shared_ptr<PlayerBackupData> m_playerBackupData;
    std::function<void(std::shared_ptr<PlayerBackupData>)> m_clickCallback;
};

class UIChoosePlayerDataForm final : public VexoFormEx {
public:
    void OnSelectPlayerBackupData(std::shared_ptr<PlayerBackupData> data);
    void OnClickConfirm();
    void OnUploadDataEvent(CloudBackup::Runtime::EnumCloudBackupErrorCode code);

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;

private:
    tess::Node* m_buttonClose = nullptr;
    tess::Node* m_buttonConfirm = nullptr;
    std::vector<UIPlayerDataPart*> m_playerDataParts;                    // cloud, local
    std::vector<std::shared_ptr<PlayerBackupData>> m_playerBackupDatas;  // cloud, local
    std::shared_ptr<PlayerBackupData> m_selectPlayerBackupData;
    std::function<void(bool isChooseCloudData)> m_chooseDataCallback;
};

}  // namespace Tessary2
