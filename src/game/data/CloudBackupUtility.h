// The cloud-backup package's toolbox: the value types a setting can have (found by full name),
// compressed text for the snapshot, the archive cipher, files in the data folder, the pluggable
// helper components and version numbers. Main thread only.
#pragma once

#include "engine/core/Json.h"
#include "engine/scene/Node.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CloudBackup::Runtime {

// How a setting of a type is stored and written into a snapshot.
enum class ValueKind { Int32, Single, String, Boolean, Object, DateTime, Record };

// A setting's value type. `FullName` is its token in the stored registry and the snapshot.
struct ValueType {
    std::string FullName;
    ValueKind Kind = ValueKind::Object;
    // Record types only: reads stored JSON into the type and writes it back; throws when the
    // JSON does not fit the type.
    std::function<tess::Json(const tess::Json&)> Normalize;
};

class CloudBackupUtility {
public:
    class Assembly {
    public:
        // The built-in value types, by token.
        static const ValueType& Int32();
        static const ValueType& Single();
        static const ValueType& String();
        static const ValueType& Boolean();
        static const ValueType& Object();
        static const ValueType& DateTime();

        // A value type by its exact full name, or null. Throws "Type name is invalid." for an
        // empty name.
        static const ValueType* GetType(std::string_view typeName);
        // Adds a record type (a name already taken is replaced).
        static void RegisterType(ValueType type);
        static std::vector<const ValueType*> GetTypes();

        // Component types that helpers can be made of, by full name.
        using ComponentFactory = std::function<std::unique_ptr<tess::Component>()>;
        static void RegisterComponent(std::string fullName, ComponentFactory factory);
        template <class T> static void RegisterComponent(std::string fullName)
        {
            RegisterComponent(std::move(fullName), [] { return std::make_unique<T>(); });
        }
        static const ComponentFactory* GetComponentType(std::string_view fullName);
    };

    // Base64 of a raw deflate stream of the text's UTF-8 bytes; throws Error(Format) on text that
    // is not Base64 or not a deflate stream.
    class Compression {
    public:
        static std::string Compress(std::string_view text);
        static std::string Decompress(std::string_view compressedText);
    };

    // AES-128-CBC with PKCS#7 padding over UTF-8 text, written as Base64. Key and IV are the same
    // 16 bytes, the setting "CloudBackup.ArchiveKey" of the game's config; every install uses
    // the same value, so that old archives stay readable.
    class Encryption {
    public:
        static constexpr const char* kKeySetting = "CloudBackup.ArchiveKey";
        // Throws Error(InvalidOperation) when no 16-byte key is configured.
        static std::string Encrypt(std::string_view input);
        static std::string Decrypt(std::string_view input);
        // Sets the key (16 bytes, else Error(Argument)); empty text reads the config again.
        static void SetKey(std::string_view key);
    };

    // Text files in the persistent data folder, written atomically as UTF-8.
    class Filer {
    public:
        static void SaveToFile(const std::string& fileName, std::string_view content, bool encrypt);
        // A missing file reads as empty text.
        static std::string ReadFromFile(const std::string& fileName, bool decrypt);
        // Moves a file that cannot be read out of the way (`tess::File::SetAside`); nothing
        // when it is missing. Returns the new name, or empty.
        static std::string SetAside(const std::string& fileName);
    };

    class Helper {
    public:
        // A helper and, when it was made anew, the node that holds it (not yet in any scene).
        template <class T> struct Created {
            T* helper = nullptr;
            std::unique_ptr<tess::Node> node;
        };
        // With a type name: a new component of that registered type, or nothing (with a warning)
        // when the name is unknown or the type is no T. Without one: the preset `customHelper`
        // itself when it is in a scene and `index` <= 0, else a copy of it; nothing (with a
        // warning) when there is no preset. T names itself with `kFullTypeName`.
        template <class T>
        static Created<T> CreateHelper(const std::string& helperTypeName, T* customHelper, int index = 0)
        {
            Created<T> out;
            auto made = Create(helperTypeName, customHelper, index, T::kFullTypeName);
            if (!made.node) {
                out.helper = dynamic_cast<T*>(made.existing);
                return out;
            }
            for (auto& c : made.node->Components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.helper = t;
            if (!out.helper) {
                NotAssignable(T::kFullTypeName, made.typeName);
                return out;
            }
            out.node = std::move(made.node);
            return out;
        }

    private:
        struct Made {
            tess::Component* existing = nullptr;
            std::unique_ptr<tess::Node> node;
            std::string typeName;
        };
        static Made Create(const std::string& helperTypeName, tess::Component* custom, int index,
                           std::string_view baseName);
        static void NotAssignable(std::string_view baseName, std::string_view typeName);
    };

    class Version {
    public:
        // "a.b.c" gives a * 10000 + b * 100 + c; empty text or another number of parts gives 0.
        // Throws Error(Format) when a part is not a decimal int.
        static int ConvertVersionStringToNumber(std::string_view version);
    };
};

}  // namespace CloudBackup::Runtime
