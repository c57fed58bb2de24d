// The local database of level progress: one SQLite file in the data folder, named by the scene
// setting `DatabaseName` (surrounding blanks removed), opened on first use. Also its archive copy
// "ArchivedDataBase.dat". Main thread only.
#pragma once

#include "engine/io/Database.h"
#include "engine/scene/Component.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Tessary2 {

class SqlManager final : public tess::Component {
public:
    static constexpr const char* kDefaultDatabaseName = "progress.db";
    static constexpr const char* kArchiveFileName = "ArchivedDataBase.dat";
    static constexpr const char* kTempDirectory = "databases/main";

    SqlManager();
    ~SqlManager() override;
    // The first manager alive, or null.
    static SqlManager* Current();

    std::string DatabaseName = kDefaultDatabaseName;
    std::filesystem::path DatabasePath() const;
    // Opens the file when it is not open. Throws Error(Database).
    tess::Database& Db();
    bool IsOpen() const { return m_db && m_db->IsOpen(); }
    // Commits and closes; the next `Db` opens again.
    void Close();

    // The file operations on the database (closing it first).
    void DeleteLocalDataBaseFile();
    void ArchiveLocalDataBaseFile();
    void RecoverArchivedLocalDataBaseFile();

private:
    std::unique_ptr<tess::Database> m_db;
};

}  // namespace Tessary2
