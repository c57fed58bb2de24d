/*
 * Builds an asset and derives its name from its key.
 */
#include "framework/resource/Asset.h"

namespace tess {

Asset::Asset(std::string key, Bytes bytes) : m_key(std::move(key)), m_name(BaseName(m_key)), m_bytes(std::move(bytes))
{
}

std::string Asset::BaseName(std::string_view key)
{
    size_t slash = key.find_last_of('/');
    std::string_view base = slash == std::string_view::npos ? key : key.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    // A leading dot is kept: ".theme" stays whole, while "a.b.png" gives "a.b".
    if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
    return std::string(base);
}

}  // namespace tess
