// A parsed backup snapshot: one JSON object with a property per backed-up setting, the type list
// "BackupValuesTypesJsonKey" (entries "<name>_<type token>" joined with ",", compressed), and the
// data version and creation time the cloud-backup manager adds.
#pragma once

#include "engine/core/Json.h"
#include "game/data/CloudBackupUtility.h"

#include <optional>
#include <string>
#include <tsl/ordered_map.h>

namespace CloudBackup::Runtime {

class PlayerBackupData {
public:
    static constexpr const char* kTypesKey = "BackupValuesTypesJsonKey";
    static constexpr const char* kVersionKey = "DataVersionJsonKey";
    static constexpr const char* kCreateTimeKey = "DataCreateTimeJsonKey";
    // The invariant general date-and-time form of the creation time.
    static constexpr const char* kTimeFormat = "MM/dd/yyyy HH:mm:ss";

    // Throws Error(Format) on a malformed snapshot: an entry without "_", an unknown type token,
    // a name listed twice, a listed setting without its value, a missing key, or a type list
    // that is not compressed text. Nothing partial is kept.
    explicit PlayerBackupData(const tess::Json& jsonData);

    tsl::ordered_map<std::string, const ValueType*> BackupValuesTypes;
    tsl::ordered_map<std::string, tess::Json> BackupValues;
    std::optional<std::string> DataVersion;
    std::optional<std::string> CreateTime;
};

}  // namespace CloudBackup::Runtime
