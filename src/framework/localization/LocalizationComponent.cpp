/*
 * Parses a tab-separated table into a shared, immutable set of language columns and texts, and
 * answers term lookups by key and language from it. A new table is parsed in full before it
 * replaces the current one, so a table that throws leaves the old texts in use. The chosen
 * language and the change signal are process-wide statics, while the dictionary and its parser
 * belong to one component. Labels pull their text through the source installed in `OnCreate` and
 * look again when `Text::SourceChanged` fires. Raw dictionary strings take a separate path and do
 * not depend on the language.
 */
#include "framework/localization/LocalizationComponent.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "engine/ui/Text.h"
#include "framework/resource/PackageKeys.h"
#include "framework/resource/ResourceComponent.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace tess {

namespace {
struct LanguageName {
    const char* name;
    const char* code;
};
constexpr LanguageName kLanguages[] = {
    {"English", "en"},
    {"Chinese", "zh-CN"},
    {"Spanish", "es"},
    {"French", "fr"},
    {"Portuguese", "pt"},
    {"German", "de"},
    {"Russian", "ru"},
    {"Swedish", "sv"},
    {"Italian", "it"},
    {"Norwegian", "nb"},
    {"Finnish", "fi"},
    {"Dutch", "nl"},
    {"Vietnamese", "vi"},
    {"Turkish", "tr"},
    {"Korean", "ko"},
    {"Japanese", "ja"},
    {"ChineseTraditional", "zh-TW"},
};

// The current language outlives a scene: a restart keeps what the player chose.
std::string& Current()
{
    static std::string language = "English";
    return language;
}

// Empty cells are kept, since a missing translation must not shift the later columns: "a\t\tb"
// gives "a", "", "b". Even an empty line gives one cell, so `cells[0]` is there for the caller.
std::vector<std::string> SplitTabs(std::string_view line)
{
    std::vector<std::string> cells;
    size_t pos = 0;
    while (true) {
        size_t tab = line.find('\t', pos);
        cells.emplace_back(line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
        if (tab == std::string_view::npos) break;
        pos = tab + 1;
    }
    return cells;
}
}  // namespace

const std::vector<std::string>& LocalizationComponent::KnownLanguages()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (auto& l : kLanguages) out.push_back(l.name);
        return out;
    }();
    return names;
}

std::string LocalizationComponent::LanguageCode(const std::string& languageName)
{
    for (auto& l : kLanguages)
        if (languageName == l.name) return l.code;
    return {};
}

const std::string& LocalizationComponent::Language() const { return Current(); }

bool LocalizationComponent::SetLanguage(const std::string& languageName)
{
    if (LanguageCode(languageName).empty()) return false;
    const auto& columns = m_terms->columns;
    // Before terms are loaded there are no columns and any known language passes; afterwards it
    // needs a column of its own.
    if (!columns.empty() && std::find(columns.begin(), columns.end(), languageName) == columns.end()) return false;
    // Stored before the signals fire, so that listeners calling `Language` or `GetTerm` already
    // get the new language. Choosing the current language again fires both signals too.
    Current() = languageName;
    OnLanguageChanged()(languageName);
    Text::SourceChanged()();
    return true;
}

void LocalizationComponent::OnCreate()
{
    Text::SetSource([](const std::string& key) {
        if (auto* loc = Framework::Get<LocalizationComponent>()) {
            // A missing term falls through to the key itself as the label's text. The log is for
            // unknown keys; a key whose text is empty in this language shows the key without a log
            // entry.
            if (auto term = loc->GetTerm(key)) return *term;
            // Before the terms are loaded a label has nothing to look in yet.
            if (!loc->m_terms->byKey.empty() && !loc->m_terms->byKey.count(key)) Log::Missing("text key", key);
        }
        return key;
    });
}

std::string LocalizationComponent::SystemLanguage()
{
    std::string locale;
    // The first variable that is set and not empty decides; the later ones are not read.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    std::string lower;
    // Cuts the encoding, the modifier and any further languages of a list, so "zh_TW.UTF-8" ends
    // up as "zh-tw" and "sv:de" as "sv".
    for (char c : locale.substr(0, locale.find_first_of(".:@"))) lower += static_cast<char>(std::tolower(c));
    std::replace(lower.begin(), lower.end(), '_', '-');
    // Handled ahead of the table, where both Chinese entries share the prefix "zh" and the first
    // would win.
    if (lower.starts_with("zh")) {
        bool traditional = lower.find("tw") != std::string::npos || lower.find("hk") != std::string::npos ||
                           lower.find("mo") != std::string::npos || lower.find("hant") != std::string::npos;
        return traditional ? "ChineseTraditional" : "Chinese";
    }
    // The table lists Norwegian as "nb", so these two prefixes would not match below.
    if (lower.starts_with("no") || lower.starts_with("nn")) return "Norwegian";
    // The region is ignored: "pt-br" gives "pt", which is Portuguese. An empty locale or "C"
    // matches no entry and ends as English.
    std::string prefix = lower.substr(0, 2);
    for (auto& l : kLanguages)
        if (prefix == std::string_view(l.code).substr(0, 2)) return l.name;
    return "English";
}

std::string LocalizationComponent::SupportedLanguageFor(const std::string& languageName) const
{
    auto enabled = EnabledLanguages();
    if (std::find(enabled.begin(), enabled.end(), languageName) != enabled.end()) return languageName;
    return "English";
}

std::vector<std::string> LocalizationComponent::EnabledLanguages() const
{
    return m_terms->columns.empty() ? KnownLanguages() : m_terms->columns;
}

void LocalizationComponent::LoadTerms(std::string_view table, std::string_view origin)
{
    // The assignment comes after parsing, so an exception keeps the previous terms. No signal is
    // sent from here.
    m_terms = std::make_shared<const Terms>(ParseTerms(table, origin));
}

LocalizationComponent::Terms LocalizationComponent::ParseTerms(std::string_view table, std::string_view origin)
{
    std::vector<std::string> columns;
    std::map<std::string, std::vector<std::string>> terms;
    size_t pos = 0;
    int line = 0;
    while (pos < table.size()) {
        size_t end = table.find('\n', pos);
        // The last line may lack its newline; `pos` then lands past the end and the loop stops.
        if (end == std::string_view::npos) end = table.size();
        std::string_view row = table.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // the line in the file.
        ++line;
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        // A UTF-8 byte order mark would otherwise become part of the first cell, and the
        // comparison with "Key" would fail.
        if (line == 1 && row.starts_with("\xEF\xBB\xBF")) row.remove_prefix(3);
        if (row.empty() || row[0] == '#') continue;
        auto cells = SplitTabs(row);
        std::string at = std::string(origin) + ":" + std::to_string(line);
        if (columns.empty()) {
            if (cells[0] != "Key") Throw(ErrorKind::Format, std::string(origin), at + ": the first column is \"Key\".");
            for (size_t i = 1; i < cells.size(); ++i) {
                if (LanguageCode(cells[i]).empty())
                    Throw(ErrorKind::Format, std::string(origin), at + ": unknown language \"" + cells[i] + "\".");
                columns.push_back(cells[i]);
            }
            continue;
        }
        if (cells[0].empty()) Throw(ErrorKind::Format, std::string(origin), at + ": a term without a key.");
        if (cells.size() > columns.size() + 1)
            Throw(ErrorKind::Format, std::string(origin), at + ": more cells than languages.");
        cells.erase(cells.begin());
        // Short rows are padded with empty texts: with three languages, a key and "Hello" become
        // "Hello", "", "". Each row thus has as many cells as there are columns, which `GetTerm`
        // relies on when it indexes.
        cells.resize(columns.size());
        // The key's cell was erased above to leave only texts, so the key is taken from the row
        // again.
        std::string key = SplitTabs(row)[0];
        if (!terms.emplace(key, std::move(cells)).second)
            Throw(ErrorKind::Format, std::string(origin), at + ": the term \"" + key + "\" is there twice.");
    }
    return Terms{std::move(columns), std::move(terms)};
}

// Keeps the latest parsed text and its terms, and parses only when the text differs. The lock is
// held while parsing, so concurrent callers with the same text share one result. Components
// holding older terms keep them alive through their own pointer.
std::shared_ptr<const LocalizationComponent::Terms> LocalizationComponent::TermsOf(std::string text,
                                                                                   std::string_view origin)
{
    static std::mutex mutex;
    static std::string lastText;
    static std::shared_ptr<const Terms> last;
    std::lock_guard lock(mutex);
    if (!last || text != lastText) {
        last = std::make_shared<const Terms>(ParseTerms(text, origin));
        // Set after the parse succeeded; if it throws, the cached pair still belongs together.
        lastText = std::move(text);
    }
    return last;
}

void LocalizationComponent::LoadTermsOf(const ResourceComponent& resources)
{
    auto file = resources.AssetPath(std::string(PackageKeys::Terms));
    if (file.empty()) return;
    std::string text = File::ReadText(file);
    if (text == m_termsText) return;
    m_terms = TermsOf(text, PackageKeys::Terms);
    // A first load sends no signal; only a text that replaces an earlier one makes the labels look
    // again.
    bool reloaded = !m_termsText.empty();
    m_termsText = std::move(text);
    if (reloaded) Text::SourceChanged()();
}

std::optional<std::string> LocalizationComponent::GetTerm(const std::string& key) const
{
    return GetTerm(key, Current());
}

std::optional<std::string> LocalizationComponent::GetTerm(const std::string& key, const std::string& languageName) const
{
    auto it = m_terms->byKey.find(key);
    if (it == m_terms->byKey.end()) return std::nullopt;
    const auto& columns = m_terms->columns;
    auto col = std::find(columns.begin(), columns.end(), languageName);
    if (col == columns.end()) return std::nullopt;
    // The column's position is also the index into the row, as `ParseTerms` sized each row to the
    // columns.
    const std::string& text = it->second[size_t(col - columns.begin())];
    if (text.empty()) return std::nullopt;
    return text;
}

bool LocalizationComponent::AddRawString(const std::string& key, const std::string& value)
{
    if (key.empty()) return false;
    // The first value for a key stays; a duplicate returns false and changes nothing.
    return m_dictionary.emplace(key, value).second;
}

std::string LocalizationComponent::GetString(const std::string& key) const
{
    auto it = m_dictionary.find(key);
    if (it != m_dictionary.end()) return it->second;
    Log::Missing("text key", key);
    return "<NoKey>" + key;
}

bool LocalizationComponent::ParseData(std::string_view text, const UserData& userData)
{
    if (!m_parser)
        Throw(ErrorKind::Framework, "LocalizationComponent::ParseData", "You must set localization helper first.");
    return m_parser(*this, text, userData);
}

Signal<const std::string&>& LocalizationComponent::OnLanguageChanged()
{
    static Signal<const std::string&> signal;
    return signal;
}

}  // namespace tess
