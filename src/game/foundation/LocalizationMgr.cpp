/*
 * Resolves text keys and manages the player's language. ReadLocalizationDataTable fills a map from
 * key to texts by column; GetText asks the LocalizationComponent for the current language, looks
 * in that map, then in the component's terms. SetLanguage stores the choice and switches the
 * component, and RestoreStoredLanguage applies the stored choice again. Language names come in two
 * spellings, so lookups and comparisons go through ColumnName. The grouped language list is built
 * on demand and dropped by SetLanguage.
 */
#include "game/foundation/LocalizationMgr.h"

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "game/data/DRLocalization.h"
#include "game/shell/GameEntry.h"

#include <algorithm>

namespace Tessary2 {

namespace {
// The table names traditional Chinese "Chinese (Traditional)" (the name stored for the player), the
// columns and the language package "ChineseTraditional".
std::string ColumnName(std::string language)
{
    // The 14 characters include the leading space: "Chinese (Traditional)" becomes
    // "ChineseTraditional". A name already in that form comes back unchanged, so converting twice
    // does no harm.
    if (auto pos = language.find(" (Traditional)"); pos != std::string::npos) language.replace(pos, 14, "Traditional");
    return language;
}
}  // namespace

LocalizationData::LocalizationData(const DRLocalization& row)
{
    // The texts are copied into the map, so this object does not depend on the row afterwards. If
    // a column name repeats, emplace keeps the first.
    for (auto& [name, text] : row.Columns()) m_dictTranslation.emplace(name, text);
}

bool LocalizationData::GetTranslation(std::string language, std::string& translation) const
{
    // On a miss `translation` is left as it was. An empty cell still counts as found.
    auto it = m_dictTranslation.find(ColumnName(std::move(language)));
    if (it == m_dictTranslation.end()) return false;
    translation = it->second;
    return true;
}

const std::vector<std::pair<std::string, std::string>>& LocalizationMgr::KLangNamesDic()
{
    // Built once, on the first call, so references to it stay valid. A vector keeps the order in
    // which languages are listed; the first name of a pair is compared and stored, the second is
    // only shown.
    static const std::vector<std::pair<std::string, std::string>> names = {
        {"English", "English"},
        {"Spanish", "Español"},
        {"French", "Français"},
        {"Portuguese", "Português"},
        {"German", "Deutsch"},
        {"Russian", "Pусский"},  // the first letter is a Latin P
        {"Swedish", "Svenska"},
        {"Italian", "Italiana"},
        {"Norwegian", "Norsk"},
        {"Finnish", "Suom"},
        {"Dutch", "Nederlands"},
        {"Turkish", "Türk"},
        {"Vietnamese", "Tiếng việt"},
        {"Korean", "한국어"},
        {"Japanese", "日本語"},
        {"Chinese", "简体中文"},
        {"Chinese (Traditional)", "繁體中文"},
    };
    return names;
}

tess::LocalizationComponent* LocalizationMgr::Languages()
{
    // Falls back to the framework's own lookup while the GameEntry pointer is not set. The result
    // may still be null, so callers test it.
    return GameEntry::Localization ? GameEntry::Localization : tess::Framework::Get<tess::LocalizationComponent>();
}

std::string LocalizationMgr::GetText(const std::string& key) const
{
    auto* languages = Languages();
    std::string language = languages ? languages->Language() : "English";
    if (auto it = m_dictLocalization.find(key); it != m_dictLocalization.end()) {
        std::string text;
        // An empty cell is returned as it is, without trying the terms; Loc::Get then shows the
        // key. An empty term, by contrast, is passed over below.
        if (it->second->GetTranslation(language, text)) return text;
    }
    if (languages)
        if (auto term = languages->GetTerm(key); term && !term->empty()) return *term;
    return key;
}

void LocalizationMgr::ReadLocalizationDataTable()
{
    // The language package's terms too: an update that has just come may have brought new ones.
    if (auto* languages = Languages(); languages && GameEntry::Resource) {
        // Caught here so that terms that fail to load do not stop the table below from being read.
        try {
            languages->LoadTermsOf(*GameEntry::Resource);
        } catch (const std::exception& e) {
            tess::Log::Warn("The updated language terms do not read; the earlier ones stay: {}", e.what());
        }
    }
    // Cleared before the table is looked up: without a table the map stays empty and GetText
    // relies on the terms.
    m_dictLocalization.clear();
    auto* tables = GameEntry::DataTable ? GameEntry::DataTable : tess::Framework::Get<tess::DataTableComponent>();
    auto* table = tables ? tables->GetDataTable<DRLocalization>() : nullptr;
    if (!table) return;
    for (auto* row : table->GetAllDataRows())
        if (!m_dictLocalization.count(row->Key))
            m_dictLocalization.emplace(row->Key, std::make_unique<LocalizationData>(*row));
}

// Both names are brought to the column spelling, so "ChineseTraditional" finds the entry "Chinese
// (Traditional)", and that entry's spelling is returned. The second parameter has no effect.
std::optional<LocalizationMgr::LanguageInfo> LocalizationMgr::GetLanguageInfoOfLanguageEnName(const std::string& enName,
                                                                                              bool) const
{
    // Either spelling finds the language; the info carries the table's English name.
    for (auto& [english, shown] : KLangNamesDic())
        if (ColumnName(english) == ColumnName(enName)) return LanguageInfo{english, shown, false};
    return std::nullopt;
}

std::string LocalizationMgr::PackageLanguageName(const std::string& enName) { return ColumnName(enName); }

void LocalizationMgr::RestoreStoredLanguage()
{
    std::string stored = tess::Preferences::GetString(kLanguageCacheKey, "");
    // With nothing stored, the component keeps the language it already has.
    if (stored.empty()) return;
    if (auto* languages = Languages()) languages->SetLanguage(PackageLanguageName(stored));
}

const LocalizationMgr::LanguagesInfo& LocalizationMgr::GetLanguagesInfo()
{
    if (m_languagesInfo) return *m_languagesInfo;
    LanguagesInfo info;
    auto* languages = Languages();
    std::string current = languages ? languages->Language() : "";
    if (auto i = GetLanguageInfoOfLanguageEnName(current)) info[LanguagesGroup::Current] = {*i};
    std::string system =
        languages ? languages->SupportedLanguageFor(tess::LocalizationComponent::SystemLanguage()) : "";
    // The system language gets its own group only when it differs from the current one. With
    // English current, French as system and English, French and German enabled, the groups hold
    // English, French and German in turn. A language outside KLangNamesDic is left out.
    if (system != current)
        if (auto i = GetLanguageInfoOfLanguageEnName(system)) info[LanguagesGroup::System] = {*i};
    // Indexing creates the group even when no language ends up in it, so callers can rely on
    // finding it.
    auto& other = info[LanguagesGroup::Other];
    if (languages)
        for (auto& name : languages->EnabledLanguages())
            if (name != current && name != system)
                if (auto i = GetLanguageInfoOfLanguageEnName(name)) other.push_back(*i);
    m_languagesInfo = std::move(info);
    return *m_languagesInfo;
}

void LocalizationMgr::SetLanguage(const LanguageInfo& languageInfo)
{
    tess::Preferences::SetString(kLanguageCacheKey, languageInfo.languageEnName);
    if (auto* languages = Languages()) languages->SetLanguage(PackageLanguageName(languageInfo.languageEnName));
    // Must come last: `languageInfo` may be an element of the list GetLanguagesInfo returned, and
    // the reset destroys that list. References to the old list end here.
    m_languagesInfo.reset();
}

std::string Loc::Get(const std::string& key)
{
    std::string text = LocalizationMgr::S().GetText(key);
    return text.empty() ? key : text;
}

std::string Loc::Format(const std::string& key, const std::string& value)
{
    std::string text = Get(key);
    // Only the first "{0}" is replaced, and the inserted value is not searched again: "Level {0}"
    // with "5" gives "Level 5". Without a placeholder the value is dropped.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace Tessary2
