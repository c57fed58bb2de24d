// The data manager's level progress: the store of the level being played, saved levels and the
// level caches, wired to the rest of the player state; and the database file operations.
#include "framework/event/EventComponent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/LocalDatabase.h"
#include "game/data/SqlManager.h"
#include "game/foundation/GameEvents.h"
#include "game/platform/KWJni.h"
#include "game/shell/GameEntry.h"
#include "game/shell/notifications/BackgroundTasks.h"

namespace Tessary2 {

namespace {
// Hands the level-progress calls to one LevelProgressStore, which LevelProgresses() builds at the
// first call and the component then keeps. The store reaches the rest of the player state through
// hooks set at that moment, so it needs no direct link to this component. The three database file
// operations bypass the store and go to the SqlManager. Manager() prefers the one in GameEntry and
// falls back to the current instance; its callers check the result for null.
SqlManager* Manager() { return GameEntry::SqlManager ? GameEntry::SqlManager : SqlManager::Current(); }
}  // namespace

// The hooks are in place before the reference is first returned, so no caller meets a store
// without them. They capture `this`, which holds because the component owns the store; as the last
// declared member it is also destroyed first, while the caches its hooks touch still exist.
LevelProgressStore& DataManagerComponent::LevelProgresses()
{
    if (!m_levelProgresses) {
        m_levelProgresses = std::make_unique<LevelProgressStore>();
        auto& hooks = m_levelProgresses->hooks;
        hooks.clearPlayLater = [this](const std::string& levelName) { SetLevelIsPlayLater(levelName, false); };
        // Evaluated when the store asks, not when it is built, so an OldVersion filled in later
        // still counts.
        hooks.upgradedFromOlderVersion = [this] { return !OldVersion.empty(); };
        hooks.hasZoomCompletedHardLevel = [this] { return HasZoomCompletedHardLevel(); };
        // Takes no value: through this hook the store can set the flag but not clear it.
        hooks.setZoomCompletedHardLevel = [this] { SetHasZoomCompletedHardLevel(true); };
        hooks.levelsChanged = [this] {
            // The args are acquired only after the event component is found, so none is taken
            // without being fired.
            if (GameEntry::Event) GameEntry::Event->Fire(this, UpdatePuzzleLevelsEventArgs::Acquire());
        };
        hooks.saveDifficulty = [this] { SaveGameDifficultyCacheInfo(); };
        hooks.uploadPlayerData = [] {
            // Without a backup task the upload is skipped, and nothing here repeats it later.
            if (auto* backup = TaskBackup::S()) backup->UploadPlayerBackupData();
        };
        hooks.testSwitchOn = [] { return KWJni::IsTestOn("test"); };
    }
    return *m_levelProgresses;
}

LevelProgress* DataManagerComponent::CurrentLevelProgress() { return LevelProgresses().CurrentLevelProgress(); }
void DataManagerComponent::InitLevelCacheData() { LevelProgresses().InitLevelCacheData(); }
void DataManagerComponent::SaveLevelCacheData() { LevelProgresses().SaveLevelCacheData(); }
// The caller shares ownership, so the record stays valid in its hands even if the store lets go of
// it.
std::shared_ptr<LevelProgress> DataManagerComponent::GetLevelProgressInfo(const std::string& levelName)
{
    return LevelProgresses().GetLevelProgressInfo(levelName);
}
const LevelSimpleProgress* DataManagerComponent::GetLevelSimpleProgressInfo(const std::string& levelName)
{
    return LevelProgresses().GetLevelSimpleProgressInfo(levelName);
}
float DataManagerComponent::GetLevelProgress(const std::string& levelName)
{
    return LevelProgresses().GetLevelProgress(levelName);
}
std::vector<std::string> DataManagerComponent::GetAllCompletedLevels()
{
    return LevelProgresses().GetAllCompletedLevels();
}
bool DataManagerComponent::HasLevelsBeenCompleted(const std::string& levelName)
{
    return LevelProgresses().HasLevelsBeenCompleted(levelName);
}
void DataManagerComponent::CheckUpdatedLevelProgressIsRecorded(const std::vector<std::string>& levelNames)
{
    LevelProgresses().CheckUpdatedLevelProgressIsRecorded(levelNames);
}
int DataManagerComponent::GetLevelEnterTimes(const std::string& levelName)
{
    return LevelProgresses().GetLevelEnterTimes(levelName);
}
void DataManagerComponent::RecordLevelEnterTimes(const std::string& levelName)
{
    LevelProgresses().RecordLevelEnterTimes(levelName);
}
void DataManagerComponent::UnlockSomething(const std::string& levelName, bool updateLevels, bool uploadPlayerData)
{
    LevelProgresses().UnlockSomething(levelName, updateLevels, uploadPlayerData);
}
bool DataManagerComponent::GetSomethingIsUnlock(const std::string& levelName)
{
    return LevelProgresses().GetSomethingIsUnlock(levelName);
}
void DataManagerComponent::RecordPostcardCompletedTime(int postcardId)
{
    LevelProgresses().RecordPostcardCompletedTime(postcardId);
}
tess::DateTime DataManagerComponent::GetPostcardCompletedTime(int postcardId)
{
    return LevelProgresses().GetPostcardCompletedTime(postcardId);
}
bool DataManagerComponent::GetPostcardIsCompleted(int postcardId)
{
    return LevelProgresses().GetPostcardIsCompleted(postcardId);
}
void DataManagerComponent::InitPlayingLevelProgress(const std::string& levelName, int puzzlePieceCount,
                                                    std::shared_ptr<std::vector<int>> randomPieceIDs)
{
    // Moves the pointer, not the vector: the ids are not copied here, and a caller that kept its
    // own pointer still shares the same list.
    LevelProgresses().InitPlayingLevelProgress(levelName, puzzlePieceCount, std::move(randomPieceIDs));
}
void DataManagerComponent::UpdatePlayingLevelProgress(float progress)
{
    LevelProgresses().UpdatePlayingLevelProgress(progress);
}
void DataManagerComponent::SavePlayingLevelProgress(bool deleteCurrentProgress)
{
    LevelProgresses().SavePlayingLevelProgress(deleteCurrentProgress);
}

// File errors reach the caller; the remote switch of the database gates all three.
void DataManagerComponent::DeleteLocalDataBaseFile()
{
    // The null test comes first, so the switch is asked only when there is a manager. If either
    // fails, the call returns silently, and the caller cannot tell a skipped delete from a
    // finished one.
    if (auto* sql = Manager(); sql && LocalDatabase::IsOn()) sql->DeleteLocalDataBaseFile();
}

void DataManagerComponent::ArchiveLocalDataBaseFile()
{
    if (auto* sql = Manager(); sql && LocalDatabase::IsOn()) sql->ArchiveLocalDataBaseFile();
}

void DataManagerComponent::RecoverArchivedLocalDataBaseFile()
{
    // The switch is read at each call: an archive made while the database was on is not recovered
    // by a call made after it has gone off.
    if (auto* sql = Manager(); sql && LocalDatabase::IsOn()) sql->RecoverArchivedLocalDataBaseFile();
}

}  // namespace Tessary2
