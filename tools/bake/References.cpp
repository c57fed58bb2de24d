/*
 * Collects the `.xml` files under the content folder and looks up the names in their attributes
 * among the text keys and the version list's entries. That list must already hold the baked
 * sprites and sounds when the check runs. Files go in sorted order and nodes in document order,
 * and the first miss throws, so the same content reports the same miss.
 */
#include "bake/References.h"

#include "bake/Hash.h"
#include "engine/core/Error.h"

#include <pugixml.hpp>

namespace tess::bake {

namespace fs = std::filesystem;

namespace {

int LineOf(const std::string& text, ptrdiff_t offset)
{
    return 1 +
           int(std::count(text.begin(), text.begin() + std::clamp<ptrdiff_t>(offset, 0, ptrdiff_t(text.size())), '\n'));
}

bool HasSprite(const VersionList& list, const std::set<std::string>& spriteNames, const std::string& value)
{
    if (list.Find(value) || list.Find("Assets/UI/UISprites/" + value + ".png")) return true;
    // Only a value without a slash may match by bare file name, whatever folder the sprite is in.
    return value.find('/') == std::string::npos && spriteNames.count(value);
}

}  // namespace

void CheckReferences(const fs::path& content, const VersionList& list, const std::set<std::string>& textKeys)
{
    std::set<std::string> spriteNames;
    const std::string prefix = "Assets/UI/UISprites/";
    for (auto& e : list.Entries())
        if (e.key.starts_with(prefix) && e.key.ends_with(".png")) spriteNames.insert(fs::path(e.key).stem().string());

    std::vector<fs::path> files;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(content, ec))
        if (e.is_regular_file() && e.path().extension() == ".xml") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& path : files) {
        std::string text = ReadFile(path);
        std::string name = path.lexically_relative(content).generic_string();
        pugi::xml_document doc;
        // `load_buffer` parses its own copy, so `text` stays intact for counting lines.
        auto result = doc.load_buffer(text.data(), text.size());
        if (!result)
            Throw(ErrorKind::Format, fmt::format("{}:{}", name, LineOf(text, result.offset)), result.description());
        // The lambda receives itself as `self`, because it cannot name itself to recurse.
        auto walk = [&](auto&& self, const pugi::xml_node& node) -> void {
            for (auto& attr : node.attributes()) {
                std::string a = attr.name(), v = attr.value();
                // Evaluated only on a miss; the line is the element's, even if the attribute
                // stands further down.
                auto where = [&] { return fmt::format("{}:{}", name, LineOf(text, node.offset_debug())); };
                if (v.size() > 1 && v[0] == '@' && !textKeys.count(v.substr(1)))
                    Throw(ErrorKind::Format, where(), fmt::format("text key \"{}\" is not in texts.tsv", v.substr(1)));
                // A shared layout's parameter is checked where a `Use` passes it.
                bool parameter = v.find('{') != std::string::npos;
                if ((a == "sprite" || a == "image" || a == "icon") && !v.empty() && !parameter &&
                    !HasSprite(list, spriteNames, v))
                    Throw(ErrorKind::Format, where(), fmt::format("no sprite \"{}\"", v));
                if (a == "sound" && !v.empty() && !list.Find("Assets/UISounds/" + v + ".wav"))
                    Throw(ErrorKind::Format, where(), fmt::format("no interface sound \"{}\"", v));
            }
            for (auto& child : node.children()) self(self, child);
        };
        walk(walk, doc);
    }
}

}  // namespace tess::bake
