// The player's data: counters, balances, flags and the hooks that keep them, reached through
// `GameEntry::DataManager`. Values live in the settings store (cloud-backed keys) and a few are
// mirrored to the engine's preferences, which answer when the store lacks the key.
#pragma once

#include "engine/core/DateTime.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>

namespace Tessary2 {

class LevelProgressStore;

class KTData;

class DataManagerComponent final : public tess::Component {
public:
    DataManagerComponent();
    ~DataManagerComponent() override;

    // -- counters --
    // Games won. Setting it to exactly 1 fires the first-win event, so banner fixes may apply.
    int TotalGameWinCount() const;
    void SetTotalGameWinCount(int value);
    int TotalGameLoseCount() const;
    int TotalLibraryGameWinRound() const;  // library levels: neither daily nor collection
    int TotalLibraryGameLoseRound() const;
    int TotalGameRound() const;  // games started

    // -- balances; each setter also sets its analytics super property --
    int CoinCount() const;
    void SetCoinCount(int value);
    int HintCount() const;
    void SetHintCount(int value);
    int EarnedCoinCount() const;
    void SetEarnedCoinCount(int value);

    // Whole days from the first login to `date`.
    int GetDayOfLogin(const tess::DateTime& date) const;
    // The one analytics model, made on first access.
    KTData& KtData();

    // False while a form's in-animation runs; the pause form after a resume waits for it.
    bool IsCanOpenPauseForm() const { return m_isCanOpenPauseForm; }
    void SetIsCanOpenPauseForm(bool value) { m_isCanOpenPauseForm = value; }
    // Selects the outline folder of the phase test.
    bool IsPhaseTestOpen() const { return true; }

    // -- hooks --
    void OnAppLaunch();
    void OnTick();
    void LoadAccountId();
    void SetKtData(const std::string& adjustAdId, bool accountExists);
    void InitCustomerService();
    // From the scene's pause hook: the pause form and the return work after a resume.
    void OnApplicationPause(bool paused);

    // Level progress: the level being played, saved levels and the level caches; made on first use.
    LevelProgressStore& LevelProgresses();

    // -- the local database file and its archive copy "ArchivedDataBase.dat" --
    void DeleteLocalDataBaseFile();
    void ArchiveLocalDataBaseFile();
    void RecoverArchivedLocalDataBaseFile();

    static constexpr const char* kTotalGameWinCountKey = "TotalGameWinCountKey";

private:
    bool m_isCanOpenPauseForm = true;
    std::unique_ptr<KTData> m_ktData;
    std::unique_ptr<LevelProgressStore> m_levelProgresses;
};

}  // namespace Tessary2
