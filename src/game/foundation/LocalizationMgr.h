// Every visible text by key: the game's own localization table in the current language first,
// then the language terms, then the key itself. Also the language form's list of languages and
// the switch, remembered in the engine preference "LanguageCacheEnName".
#pragma once

#include "game/foundation/Singleton.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tess {
class LocalizationComponent;
}

namespace Tessary2 {

class DRLocalization;

// One key's texts by column name.
class LocalizationData {
public:
    explicit LocalizationData(const DRLocalization& row);
    // "Chinese (Traditional)" reads the column "ChineseTraditional". False when there is no column.
    bool GetTranslation(std::string language, std::string& translation) const;

private:
    std::map<std::string, std::string> m_dictTranslation;
};

enum class LanguagesGroup { Current = 0, System = 1, Other = 2 };

class LocalizationMgr : public Pexil::TSingleton<LocalizationMgr> {
public:
    struct LanguageInfo {
        std::string languageEnName;    // the English name of the name table; what is stored
        std::string languageRealName;  // what the player sees
        bool IsSelcted = false;
    };
    using LanguagesInfo = std::map<LanguagesGroup, std::vector<LanguageInfo>>;

    static constexpr const char* kLanguageCacheKey = "LanguageCacheEnName";

    // Empty when neither the table nor the terms have it.
    std::string GetText(const std::string& key) const;
    // Reads the loaded localization table; the first row of a key wins. The language package's
    // terms are read again from the resources first, so that both are those of the resources now.
    void ReadLocalizationDataTable();
    // None for a language the player is not offered.
    std::optional<LanguageInfo> GetLanguageInfoOfLanguageEnName(const std::string& enName,
                                                                bool bLogError = false) const;
    // Cached until the language changes. `Other` is always there.
    const LanguagesInfo& GetLanguagesInfo();
    // Stores the English name and switches the language package to that language.
    void SetLanguage(const LanguageInfo& languageInfo);
    // Switches the language package to the stored language, if one is stored: the table's English
    // name, or the package's own name that earlier versions stored.
    void RestoreStoredLanguage();
    // The language package's name of a language given by its English name ("Chinese
    // (Traditional)" -> "ChineseTraditional"); other names are the same in both.
    static std::string PackageLanguageName(const std::string& enName);

    // English name -> shown name, the 17 languages offered, in order.
    static const std::vector<std::pair<std::string, std::string>>& KLangNamesDic();

private:
    static tess::LocalizationComponent* Languages();

    std::map<std::string, std::unique_ptr<LocalizationData>> m_dictLocalization;
    std::optional<LanguagesInfo> m_languagesInfo;
};

// The one way to fetch a visible text: an empty one shows the key.
class Loc {
public:
    static std::string Get(const std::string& key);
    // The text of `key` with its placeholder `{0}` (the first one) filled in.
    static std::string Format(const std::string& key, const std::string& value);
};

}  // namespace Tessary2
