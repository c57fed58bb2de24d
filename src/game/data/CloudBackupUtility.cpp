/*
 * Implements the toolbox over two pieces of process-wide state, a registry of types and a cached
 * archive key. Saving text runs from Filer through Encryption, when asked, to an atomic write;
 * reading goes the other way and strips a leading byte-order mark at each stage. Compression works
 * apart from the files and turns text into Base64 and back. Helper makes components from
 * registered factories or from a preset, and leaves the type check to the CreateHelper template. A
 * component has to be registered before it is asked for by name.
 */
#include "game/data/CloudBackupUtility.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/io/Codec.h"
#include "engine/io/File.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/config/ConfigComponent.h"
#include "game/data/PreferencesSettingHelper.h"
#include "game/data/YRMCloudBackupSettingHelper.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <optional>

namespace CloudBackup::Runtime {

namespace {

constexpr const char* kLogTag = "<color=#cf41f2>VelmoCloudBackup</color>";

ValueType Builtin(const char* name, ValueKind kind) { return ValueType{name, kind, {}}; }

// Both maps compare with std::less<>, so a string_view can be looked up without building a string.
// std::map does not move its entries, which keeps the pointers and references handed out valid
// while more names are added.
struct Registry {
    std::map<std::string, ValueType, std::less<>> values;
    std::map<std::string, CloudBackupUtility::Assembly::ComponentFactory, std::less<>> components;
    Registry()
    {
        for (auto t : {Builtin("System.Int32", ValueKind::Int32), Builtin("System.Single", ValueKind::Single),
                       Builtin("System.String", ValueKind::String), Builtin("System.Boolean", ValueKind::Boolean),
                       Builtin("System.Object", ValueKind::Object), Builtin("System.DateTime", ValueKind::DateTime)})
            values.emplace(t.FullName, t);
        components.emplace(PreferencesSettingHelper::kFullTypeName,
                           [] { return std::make_unique<PreferencesSettingHelper>(); });
        components.emplace(Tessary2::YRMCloudBackupSettingHelper::kFullTypeName,
                           [] { return std::make_unique<Tessary2::YRMCloudBackupSettingHelper>(); });
    }
};

// A function-local static is built on the first call, so static initialisers elsewhere can
// register types without depending on the order in which source files are initialised.
Registry& Types()
{
    static Registry registry;
    return registry;
}

// Dereferences the find result unchecked, so the name must be one that the Registry constructor
// adds; nothing erases entries afterwards.
const ValueType& Known(std::string_view name) { return Types().values.find(name)->second; }

std::optional<std::string>& Key()
{
    static std::optional<std::string> key;
    return key;
}

// Reads the config on first use and keeps the result until SetKey replaces or clears it. A value
// is cached only after its length is checked, so a failed read throws and the next call tries the
// config again.
const std::string& ArchiveKey()
{
    auto& key = Key();
    if (!key) {
        auto* config = tess::Framework::Get<tess::ConfigComponent>();
        std::string configured = config ? config->GetString(CloudBackupUtility::Encryption::kKeySetting) : "";
        if (configured.size() != 16)
            tess::Throw(tess::ErrorKind::InvalidOperation, "CloudBackupUtility.Encryption",
                        std::string("the config holds no 16-byte \"") + CloudBackupUtility::Encryption::kKeySetting +
                            "\"");
        key = configured;
    }
    return *key;
}

// Removes one UTF-8 byte-order mark from the front: EF BB BF 7B 7D becomes the two-byte text {}.
// Text without the mark, empty text included, comes back unchanged.
std::string DropByteOrderMark(std::string text)
{
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

std::filesystem::path InDataFolder(const std::string& fileName)
{
    return std::filesystem::path(tess::Framework::PersistentDataPath()) / fileName;
}

}  // namespace

// -- value and component types --

const ValueType& CloudBackupUtility::Assembly::Int32() { return Known("System.Int32"); }
const ValueType& CloudBackupUtility::Assembly::Single() { return Known("System.Single"); }
const ValueType& CloudBackupUtility::Assembly::String() { return Known("System.String"); }
const ValueType& CloudBackupUtility::Assembly::Boolean() { return Known("System.Boolean"); }
const ValueType& CloudBackupUtility::Assembly::Object() { return Known("System.Object"); }
const ValueType& CloudBackupUtility::Assembly::DateTime() { return Known("System.DateTime"); }

const ValueType* CloudBackupUtility::Assembly::GetType(std::string_view typeName)
{
    if (typeName.empty())
        tess::Throw(tess::ErrorKind::Argument, "CloudBackupUtility.Assembly", "Type name is invalid.");
    auto& values = Types().values;
    auto it = values.find(typeName);
    return it == values.end() ? nullptr : &it->second;
}

void CloudBackupUtility::Assembly::RegisterType(ValueType type)
{
    auto& values = Types().values;
    // The name is copied first, because moving the type into the map takes FullName with it.
    std::string name = type.FullName;
    type.Kind = ValueKind::Record;
    values.insert_or_assign(std::move(name), std::move(type));
}

std::vector<const ValueType*> CloudBackupUtility::Assembly::GetTypes()
{
    std::vector<const ValueType*> out;
    for (auto& [name, type] : Types().values) out.push_back(&type);
    return out;
}

void CloudBackupUtility::Assembly::RegisterComponent(std::string fullName, ComponentFactory factory)
{
    Types().components.insert_or_assign(std::move(fullName), std::move(factory));
}

const CloudBackupUtility::Assembly::ComponentFactory*
CloudBackupUtility::Assembly::GetComponentType(std::string_view fullName)
{
    auto& components = Types().components;
    auto it = components.find(fullName);
    return it == components.end() ? nullptr : &it->second;
}

// -- compression --

std::string CloudBackupUtility::Compression::Compress(std::string_view text)
{
    return tess::Codec::Base64Encode(tess::Codec::Deflate(tess::AsBytes(text)));
}

std::string CloudBackupUtility::Compression::Decompress(std::string_view compressedText)
{
    auto bytes = tess::Codec::Inflate(tess::Codec::Base64Decode(compressedText));
    return DropByteOrderMark(std::string(bytes.begin(), bytes.end()));
}

// -- the archive cipher --

std::string CloudBackupUtility::Encryption::Encrypt(std::string_view input)
{
    auto key = tess::AsBytes(ArchiveKey());
    return tess::Codec::Base64Encode(tess::Codec::AesEncrypt(tess::AsBytes(input), key, key));
}

// The cipher works on raw bytes, so Base64 comes off before decrypting, the mirror of Encrypt,
// which puts it on last.
std::string CloudBackupUtility::Encryption::Decrypt(std::string_view input)
{
    auto key = tess::AsBytes(ArchiveKey());
    auto plain = tess::Codec::AesDecrypt(tess::Codec::Base64Decode(input), key, key);
    return DropByteOrderMark(std::string(plain.begin(), plain.end()));
}

void CloudBackupUtility::Encryption::SetKey(std::string_view key)
{
    if (key.empty()) {
        Key().reset();
        return;
    }
    if (key.size() != 16)
        tess::Throw(tess::ErrorKind::Argument, "CloudBackupUtility.Encryption", "the archive key must be 16 bytes");
    Key() = std::string(key);
}

// -- files --

void CloudBackupUtility::Filer::SaveToFile(const std::string& fileName, std::string_view content, bool encrypt)
{
    auto path = InDataFolder(fileName);
    // Encrypting comes before any disk access, so a missing key throws with the old file and the
    // folders as they were.
    std::string text = encrypt ? Encryption::Encrypt(content) : std::string(content);
    tess::File::CreateDirectories(path.parent_path());
    tess::File::WriteAtomic(path, text);
}

std::string CloudBackupUtility::Filer::ReadFromFile(const std::string& fileName, bool decrypt)
{
    auto path = InDataFolder(fileName);
    if (!tess::File::Exists(path)) return {};
    // The mark has to go before decryption, as it would stand in front of the Base64 text.
    std::string text = DropByteOrderMark(tess::File::ReadText(path));
    return decrypt ? Encryption::Decrypt(text) : text;
}

std::string CloudBackupUtility::Filer::SetAside(const std::string& fileName)
{
    auto path = InDataFolder(fileName);
    if (!tess::File::Exists(path)) return {};
    return tess::File::SetAside(path).filename().string();
}

// -- helpers --

CloudBackupUtility::Helper::Made CloudBackupUtility::Helper::Create(const std::string& helperTypeName,
                                                                    tess::Component* custom, int index,
                                                                    std::string_view baseName)
{
    // The result takes one of three forms: existing set for a preset used in place, node and
    // typeName set for a new helper, or all of it empty for a failure. CreateHelper tells them
    // apart by looking at node first.
    Made made;
    if (helperTypeName.empty()) {
        if (!custom) {
            tess::Log::Warn("{} You must set custom helper with '{}' type first.", kLogTag, baseName);
            return made;
        }
        auto* node = custom->NodeOrNull();
        // The preset itself serves only an index of 0 or less; from index 1 on a clone is made, so
        // each has its own component.
        if (node && node->GetScene() && index <= 0) {
            made.existing = custom;
            return made;
        }
        if (!node) return made;
        made.node = node->Clone();
        made.typeName = custom->TypeName();
        return made;
    }
    auto* factory = Assembly::GetComponentType(helperTypeName);
    if (!factory) {
        tess::Log::Warn("{} Can not find helper type '{}'.", kLogTag, helperTypeName);
        return made;
    }
    made.node = std::make_unique<tess::Node>();
    made.node->AddComponent((*factory)());
    made.typeName = helperTypeName;
    return made;
}

void CloudBackupUtility::Helper::NotAssignable(std::string_view baseName, std::string_view typeName)
{
    tess::Log::Warn("{} Type '{}' is not assignable from '{}'.", kLogTag, baseName, typeName);
}

// -- versions --

int CloudBackupUtility::Version::ConvertVersionStringToNumber(std::string_view version)
{
    if (version.empty()) return 0;
    std::vector<std::string_view> parts;
    size_t pos = 0;
    for (size_t dot; (dot = version.find('.', pos)) != std::string_view::npos; pos = dot + 1)
        parts.push_back(version.substr(pos, dot - pos));
    // The text after the last dot is a part too, so "1.2." has an empty third part and throws
    // below, while "1.2" has two parts and gives 0.
    parts.push_back(version.substr(pos));
    if (parts.size() != 3) return 0;
    // "1.2.3" gives 1 * 10000 + 2 * 100 + 3 = 10203. The results order versions correctly only
    // while the second and third parts stay below 100, since "1.100.0" and "2.0.0" both give
    // 20000.
    int number = 0;
    for (int scale : {10000, 100, 1}) {
        auto part = parts[scale == 10000 ? 0 : scale == 100 ? 1 : 2];
        int value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops at the first character it cannot use, so the end check is what rejects
        // a part such as "3b".
        if (part.empty() || ec != std::errc() || end != part.data() + part.size())
            tess::Throw(tess::ErrorKind::Format, "CloudBackupUtility.Version",
                        "\"" + std::string(version) + "\" is not a version of three numbers");
        number += value * scale;
    }
    return number;
}

}  // namespace CloudBackup::Runtime
