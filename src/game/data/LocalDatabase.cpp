/*
 * Supplies what the header's Run template relies on: the remote switch, the database to work on
 * and the reporting of a failed step.
 */
#include "game/data/LocalDatabase.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "game/analytics/KTDataEvent.h"
#include "game/analytics/RoAppConfig.h"
#include "game/data/SqlManager.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

bool LocalDatabase::IsOn() { return RoGameConfig::LocalDatabaseIsOn(); }

tess::Database* LocalDatabase::Db()
{
    // The scene's manager comes first; SqlManager::Current() is asked only when there is none.
    auto* sql = GameEntry::SqlManager ? GameEntry::SqlManager : SqlManager::Current();
    return sql ? &sql->Db() : nullptr;
}

void LocalDatabase::Report(const char* origin, const std::exception& e)
{
    auto* error = dynamic_cast<const tess::Error*>(&e);
    std::string message = error ? error->Message() : e.what();
    std::string text = std::string(e.what()) + "\n  at " + origin;
    if (FailureReported) {
        FailureReported(text, message);
        return;
    }
    tess::Log::Warn("Local database: {}", text);
    // Run calls this from its catch block, so an exception escaping from the send would reach
    // Run's caller instead of the fallback value.
    try {
        KTData::Event::Send(KTData::Event::localDatabaseException(text, message));
    } catch (const std::exception& sendFailure) {
        tess::Log::Warn("Local database: the report was not sent: {}", sendFailure.what());
    }
}

}  // namespace Tessary2
