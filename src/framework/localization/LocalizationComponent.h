// Languages and texts.
//
// Terms: the language sources shipped with the game, one text per term and language, loaded from
// a tab-separated table whose first line names the columns ("Key", then one language name a
// column). The current language selects which column `GetTerm` reads; switching it tells every
// label (`OnLanguageChanged`). The dictionary: raw key/value strings read from dictionary assets.
#pragma once

#include "engine/core/Signal.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/base/UserData.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {

class ResourceComponent;

class LocalizationComponent final : public FrameworkComponent {
public:
    // -- languages (their English names: "English", "Chinese", "ChineseTraditional", ...) --
    static const std::vector<std::string>& KnownLanguages();
    // The language code of a name ("English" -> "en"), empty for an unknown one.
    static std::string LanguageCode(const std::string& languageName);

    const std::string& Language() const;
    // Switches the language (an unknown or disabled one is refused: false) and tells the labels.
    bool SetLanguage(const std::string& languageName);
    // The device's language, from the locale ("English" when it names none we know).
    static std::string SystemLanguage();
    // The language to use for the device's: itself when the terms have it, else English.
    std::string SupportedLanguageFor(const std::string& languageName) const;
    // The languages the loaded terms have a column for, in column order.
    std::vector<std::string> EnabledLanguages() const;

    // -- terms --
    // Replaces the terms. Throws Error(Format) naming `origin` and the line.
    void LoadTerms(std::string_view table, std::string_view origin = "terms");
    // Loads the terms the resources hold now: the package's, or those of an update once it has
    // come. Labels look again when the terms changed. Nothing when the resources have none; throws
    // as `LoadTerms` does, keeping the terms it had.
    void LoadTermsOf(const ResourceComponent& resources);
    // The term in the current language; none when the key or its text is missing.
    std::optional<std::string> GetTerm(const std::string& key) const;
    std::optional<std::string> GetTerm(const std::string& key, const std::string& languageName) const;

    // -- dictionary --
    bool AddRawString(const std::string& key, const std::string& value);
    bool HasRawString(const std::string& key) const { return m_dictionary.count(key) > 0; }
    // The value, or "<NoKey>key" when missing.
    std::string GetString(const std::string& key) const;
    // Parses a dictionary asset's text; the game's helper reads its own format.
    using DictionaryParser = std::function<bool(LocalizationComponent&, std::string_view text, const UserData&)>;
    void SetDictionaryParser(DictionaryParser parser) { m_parser = std::move(parser); }
    bool ParseData(std::string_view text, const UserData& userData = {});
    // Loads the dictionary asset through the resource system; a success or failure event follows.
    void ReadData(const std::string& dictionaryAssetName, int priority = 0, const UserData& userData = {});

    // Told after every switch, with the new language. Static: labels of any scene listen.
    static Signal<const std::string&>& OnLanguageChanged();

protected:
    // Keyed labels ("@Stay") read the terms in the current language, and look again after a
    // switch, unless the game set a text source of its own.
    void OnCreate() override;

private:
    struct Terms {
        std::vector<std::string> columns;                       // languages of the terms
        std::map<std::string, std::vector<std::string>> byKey;  // key -> text per column
    };
    // Read from the file's text once a process: each scene's component shares the same.
    static std::shared_ptr<const Terms> TermsOf(std::string text, std::string_view origin);
    static Terms ParseTerms(std::string_view table, std::string_view origin);

    std::shared_ptr<const Terms> m_terms = std::make_shared<const Terms>();
    std::string m_termsText;  // as loaded by `LoadTermsOf`
    std::map<std::string, std::string> m_dictionary;
    DictionaryParser m_parser;
};

}  // namespace tess
