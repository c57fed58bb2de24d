/*
 * Copies the key and value pairs of the current language from an XML dictionary into the
 * localization component, stopping at the first error; pairs added before it stay there.
 */
#include "game/foundation/XmlLocalizationHelper.h"

#include "framework/localization/LocalizationComponent.h"

#include <pugixml.hpp>

namespace Tessary2 {

bool XmlLocalizationHelper::ParseData(tess::LocalizationComponent& localizationManager,
                                      std::string_view dictionaryString, const tess::UserData&)
{
    const std::string& language = localizationManager.Language();
    pugi::xml_document doc;
    if (!doc.load_buffer(dictionaryString.data(), dictionaryString.size())) return false;
    pugi::xml_node root = doc.child(kRoot);
    if (!root) return false;
    for (pugi::xml_node map : root.children(kLanguageMap)) {
        pugi::xml_attribute lang = map.attribute(kLanguage);
        // A map without a language fails the whole parse, even after a matching map was read.
        if (!lang) return false;
        if (language != lang.value()) continue;
        for (pugi::xml_node s : map.children(kString)) {
            pugi::xml_attribute key = s.attribute(kKey), value = s.attribute(kValue);
            if (!key || !value) return false;
            if (!localizationManager.AddRawString(key.value(), value.value())) return false;
        }
    }
    // Also reached when no map matched, so success does not prove that strings were added.
    return true;
}

}  // namespace Tessary2
