// Reads the game's XML dictionaries: under the root "Dictionaries", each "MonthDailyPuzzlesMap"
// of the current language gives its "String" elements' Key and Value pairs.
#pragma once

#include "framework/base/UserData.h"

#include <string_view>

namespace tess {
class LocalizationComponent;
}

namespace Tessary2 {

class XmlLocalizationHelper {
public:
    // The stored format, which the content bake writes.
    static constexpr const char* kRoot = "Dictionaries";
    static constexpr const char* kLanguageMap = "MonthDailyPuzzlesMap";
    static constexpr const char* kLanguage = "Language";
    static constexpr const char* kString = "String";
    static constexpr const char* kKey = "Key";
    static constexpr const char* kValue = "Value";

    // False for malformed XML, a missing root or attribute, or a pair the dictionary refuses.
    static bool ParseData(tess::LocalizationComponent& localizationManager, std::string_view dictionaryString,
                          const tess::UserData& userData = {});
};

}  // namespace Tessary2
