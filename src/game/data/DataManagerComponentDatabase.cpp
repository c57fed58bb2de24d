#include "framework/event/EventComponent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/LocalDatabase.h"
#include "game/data/SqlManager.h"
#include "game/foundation/GameEvents.h"
#include "game/platform/KWJni.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

namespace {
SqlManager* Manager() { return GameEntry::SqlManager ? GameEntry::SqlManager : SqlManager::Current(); }
}  // namespace

LevelProgressStore& DataManagerComponent::LevelProgresses()
{
    if (!m_levelProgresses) {
        m_levelProgresses = std::make_unique<LevelProgressStore>();
        auto& hooks = m_levelProgresses->hooks;
        hooks.levelsChanged = [this] {
            if (GameEntry::Event) GameEntry::Event->Fire(this, UpdatePuzzleLevelsEventArgs::Acquire());
        };
        hooks.testSwitchOn = [] { return KWJni::IsTestOn("test"); };
    }
    return *m_levelProgresses;
}

// File errors reach the caller; the remote switch of the database gates all three.
void DataManagerComponent::DeleteLocalDataBaseFile()
{
    if (auto* sql = Manager(); sql && LocalDatabase::IsOn()) sql->DeleteLocalDataBaseFile();
}

void DataManagerComponent::ArchiveLocalDataBaseFile()
{
    if (auto* sql = Manager(); sql && LocalDatabase::IsOn()) sql->ArchiveLocalDataBaseFile();
}

void DataManagerComponent::RecoverArchivedLocalDataBaseFile()
{
    if (auto* sql = Manager(); sql && LocalDatabase::IsOn()) sql->RecoverArchivedLocalDataBaseFile();
}

}  // namespace Tessary2
