/*
 * Parses a snapshot in one pass: the compressed type list is unpacked first, and each of its
 * entries then names a property to fetch from the same JSON object. Any fault throws out of the
 * constructor, so a caller gets a complete object or none.
 */
#include "game/data/PlayerBackupData.h"

#include "engine/core/Error.h"

namespace CloudBackup::Runtime {

namespace {
constexpr const char* kOrigin = "PlayerBackupData";
constexpr const char* kIllegalKey = "<color=#cf41f2>VelmoCloudBackup</color>  非法的缓存key:";

// The reference points into `data` and is valid only as long as that object is.
const tess::Json& Required(const tess::Json& data, std::string_view key)
{
    auto* found = data.Find(key);
    if (!found) tess::Throw(tess::ErrorKind::Format, kOrigin, "the snapshot has no \"" + std::string(key) + "\"");
    return *found;
}

std::string Text(const tess::Json& data, std::string_view key)
{
    auto& node = Required(data, key);
    if (!node.IsString())
        tess::Throw(tess::ErrorKind::Format, kOrigin, "\"" + std::string(key) + "\" of the snapshot is no text");
    return node.AsString();
}
}  // namespace

PlayerBackupData::PlayerBackupData(const tess::Json& jsonData)
{
    if (!jsonData.IsObject()) tess::Throw(tess::ErrorKind::Format, kOrigin, "the snapshot is not a JSON object");
    std::string compressed = Text(jsonData, kTypesKey);
    // An empty type list ends the parse here, so the version and creation time stay unset and are
    // not required.
    if (compressed.empty()) return;
    std::string types = CloudBackupUtility::Compression::Decompress(compressed);
    if (!types.empty()) {
        size_t pos = 0;
        while (true) {
            size_t comma = types.find(',', pos);
            std::string entry = types.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
            // Split at the last underscore, because a setting's name may contain some itself:
            // "a_b_T" gives the name "a_b" and the token "T".
            size_t underscore = entry.rfind('_');
            if (underscore == std::string::npos)
                tess::Throw(tess::ErrorKind::Format, kOrigin, kIllegalKey + entry + "，不包含'_'");
            std::string name = entry.substr(0, underscore);
            std::string token = entry.substr(underscore + 1);
            const ValueType* type = token.empty() ? nullptr : CloudBackupUtility::Assembly::GetType(token);
            if (!type) tess::Throw(tess::ErrorKind::Format, kOrigin, kIllegalKey + entry + "，没有" + token + "类型");
            if (BackupValuesTypes.count(name)) tess::Throw(tess::ErrorKind::Format, kOrigin, "缓存数据重复了:" + name);
            BackupValuesTypes.emplace(name, type);
            BackupValues.emplace(name, Required(jsonData, name));
            // The last entry has no comma after it. A list ending in a comma yields one more,
            // empty entry, which is refused for lacking an underscore.
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
    }
    DataVersion = Text(jsonData, kVersionKey);
    CreateTime = Text(jsonData, kCreateTimeKey);
}

}  // namespace CloudBackup::Runtime
