// A loaded asset. Assets are named by keys of the version list ("Assets/UI/UIForms/UIExitForm.xml"),
// never by file paths; `Name()` is the key's base name without extension, which is also a
// texture's name. The bytes are what was stored, whatever the key's extension says.
#pragma once

#include "engine/io/Bytes.h"

#include <memory>
#include <string>
#include <string_view>

namespace tess {

class Asset {
public:
    Asset(std::string key, Bytes bytes);
    virtual ~Asset() = default;

    const std::string& Key() const { return m_key; }
    const std::string& Name() const { return m_name; }
    const Bytes& Data() const { return m_bytes; }
    std::string_view Text() const { return {reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size()}; }

    // "Assets/Pictures/Cat.png" -> "Cat".
    static std::string BaseName(std::string_view key);

private:
    std::string m_key;
    std::string m_name;
    Bytes m_bytes;
};

using AssetRef = std::shared_ptr<Asset>;

}  // namespace tess
