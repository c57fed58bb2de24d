/*
 * Owns one lazily opened database per manager and the file work around it: deleting it, copying it
 * to a fixed archive name and bringing that copy back. Each operation closes the database before
 * it deletes or copies, and the next `Db` call opens whatever then lies at the path. Live managers
 * share one list in construction order, so `Current` gives the oldest.
 */
#include "game/data/SqlManager.h"

#include "engine/io/File.h"
#include "framework/base/FrameworkComponent.h"

#include <algorithm>
#include <vector>

namespace Tessary2 {

namespace fs = std::filesystem;

namespace {
std::vector<SqlManager*>& Alive()
{
    static std::vector<SqlManager*> alive;
    return alive;
}

std::string Trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

fs::path DataFolder() { return fs::path(tess::Framework::PersistentDataPath()); }
}  // namespace

SqlManager::SqlManager() { Alive().push_back(this); }

SqlManager::~SqlManager()
{
    Close();
    std::erase(Alive(), this);
}

SqlManager* SqlManager::Current() { return Alive().empty() ? nullptr : Alive().front(); }

fs::path SqlManager::DatabasePath() const { return DataFolder() / Trimmed(DatabaseName); }

tess::Database& SqlManager::Db()
{
    if (!m_db) m_db = std::make_unique<tess::Database>();
    if (!m_db->IsOpen()) {
        // SQLite creates a missing file but not a missing folder, so the folder comes first.
        tess::File::CreateDirectories(DataFolder());
        m_db->Open(DatabasePath());
    }
    return *m_db;
}

void SqlManager::Close()
{
    if (m_db) m_db->Close();
}

void SqlManager::DeleteLocalDataBaseFile()
{
    Close();
    tess::File::Delete(DatabasePath());
}

void SqlManager::ArchiveLocalDataBaseFile()
{
    // With no database file, an earlier archive stays untouched.
    if (!tess::File::Exists(DatabasePath())) return;
    Close();
    tess::File::Copy(DatabasePath(), DataFolder() / kArchiveFileName);
}

void SqlManager::RecoverArchivedLocalDataBaseFile()
{
    fs::path archive = DataFolder() / kArchiveFileName;
    if (!tess::File::Exists(archive)) return;
    Close();
    tess::File::Copy(archive, DatabasePath());
}

}  // namespace Tessary2
