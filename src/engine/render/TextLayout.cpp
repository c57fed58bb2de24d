#include "engine/render/TextLayout.h"

#include "engine/core/Error.h"
#include "engine/core/Strings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <map>
#include <mutex>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace tess {

namespace {

constexpr char kObjectReplacement[] = "\xEF\xBF\xBC";  // U+FFFC: where an icon sits
constexpr float kIconAscent = 0.8f;                    // of the icon's square, above the baseline
constexpr float kIconGap = 0.2f;                       // of the icon's square, beside a word it touches

struct IconRegistry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const Bitmap>> icons{{"coin", nullptr}, {"video", nullptr}};
};
IconRegistry& IconTable()
{
    static IconRegistry registry;
    return registry;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool ParseHexColor(std::string_view s, glm::vec4& out)
{
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    uint32_t v = 0;
    for (char c : s.substr(1)) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        v = v * 16 + uint32_t(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
    }
    if (s.size() == 7) v = (v << 8) | 0xff;
    out = {float((v >> 24) & 0xff) / 255, float((v >> 16) & 0xff) / 255, float((v >> 8) & 0xff) / 255,
           float(v & 0xff) / 255};
    return true;
}

// The rich text turned into plain text and Pango attributes, at one font scale.
struct Parsed {
    std::string plain;
    PangoAttrList* attrs = nullptr;
    struct Icon {
        std::string name;
        int byte = 0;
        float size = 0;               // pixels
        float before = 0, after = 0;  // the gaps beside its square, pixels
    };
    std::vector<Icon> icons;
};

Parsed Parse(const std::string& text, bool rich, float basePixels, float sizeFactor)
{
    Parsed out;
    out.attrs = pango_attr_list_new();
    if (!rich) {
        out.plain = text;
        return out;
    }
    enum class Kind { Size, Color, Bold };
    struct Open {
        Kind kind;
        size_t start;
        float size = 0;
        glm::vec4 color{};
    };
    std::vector<Open> open;
    auto currentSize = [&] {
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (it->kind == Kind::Size) return it->size;
        return basePixels;
    };
    auto close = [&](const Open& o, size_t end) {
        if (end <= o.start) return;
        PangoAttribute* a = nullptr;
        PangoAttribute* alpha = nullptr;
        if (o.kind == Kind::Size)
            a = pango_attr_size_new_absolute(int(std::lround(o.size * PANGO_SCALE)));
        else if (o.kind == Kind::Bold)
            a = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
        else {
            auto c16 = [](float v) { return guint16(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535)); };
            a = pango_attr_foreground_new(c16(o.color.r), c16(o.color.g), c16(o.color.b));
            alpha = pango_attr_foreground_alpha_new(c16(o.color.a));
        }
        for (PangoAttribute* x : {a, alpha}) {
            if (!x) continue;
            x->start_index = guint(o.start);
            x->end_index = guint(end);
            pango_attr_list_insert_before(out.attrs, x);
        }
    };
    // Spans are inserted as they close, innermost first, each before those of its start: where
    // two of a kind overlap, Pango lets the later one in the list win, which is the inner one.
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '<') {
            size_t end = text.find('>', i);
            if (end != std::string::npos) {
                std::string_view tag(text.data() + i + 1, end - i - 1);
                bool handled = true;
                if (tag == "b")
                    open.push_back({Kind::Bold, out.plain.size()});
                else if (tag.starts_with("size=")) {
                    char* stop = nullptr;
                    std::string number(tag.substr(5));
                    float n = std::strtof(number.c_str(), &stop);
                    if (stop && *stop == 0 && !number.empty() && n > 0 && n < 10000)
                        open.push_back({Kind::Size, out.plain.size(), n * sizeFactor});
                    else
                        handled = false;
                } else if (tag.starts_with("color=")) {
                    glm::vec4 color;
                    if (ParseHexColor(tag.substr(6), color))
                        open.push_back({Kind::Color, out.plain.size(), 0, color});
                    else
                        handled = false;
                } else if (tag == "/b" || tag == "/size" || tag == "/color") {
                    Kind k = tag == "/b" ? Kind::Bold : tag == "/size" ? Kind::Size : Kind::Color;
                    auto it = std::find_if(open.rbegin(), open.rend(), [k](const Open& o) { return o.kind == k; });
                    if (it != open.rend()) {
                        close(*it, out.plain.size());
                        open.erase(std::next(it).base());
                    } else
                        handled = false;
                } else
                    handled = false;
                if (handled) {
                    i = end + 1;
                    continue;
                }
            }
        } else if (c == '#') {
            size_t n = i + 1;
            while (n < text.size() && IsNameChar(text[n])) ++n;
            std::string name = text.substr(i + 1, n - i - 1);
            bool known = false;
            if (!name.empty()) {
                std::lock_guard lock(IconTable().mutex);
                known = IconTable().icons.count(name) != 0;
                // A number may follow the icon at once ("#coin120"): the icon, then the digits.
                size_t digits = name.size();
                while (!known && digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
                if (!known && digits > 0 && digits < name.size() && IconTable().icons.count(name.substr(0, digits))) {
                    n -= name.size() - digits;
                    name.resize(digits);
                    known = true;
                }
            }
            if (known) {
                float size = currentSize();
                int byte = int(out.plain.size());
                // An icon set against a word or a figure ("Claim#video", "30#coin", "#coin120")
                // stands a little apart from it, as a space would, only narrower.
                auto blank = [](char ch) { return ch == ' ' || ch == '\n' || ch == '\t'; };
                float before = !out.plain.empty() && !blank(out.plain.back()) ? size * kIconGap : 0;
                float after = n < text.size() && !blank(text[n]) && text[n] != '<' ? size * kIconGap : 0;
                out.plain += kObjectReplacement;
                int top = int(std::lround(-size * kIconAscent * PANGO_SCALE)),
                    side = int(std::lround(size * PANGO_SCALE));
                PangoRectangle ink{int(std::lround(before * PANGO_SCALE)), top, side, side};
                PangoRectangle logical{0, top, int(std::lround((before + size + after) * PANGO_SCALE)), side};
                PangoAttribute* shape = pango_attr_shape_new(&ink, &logical);
                shape->start_index = guint(byte);
                shape->end_index = guint(out.plain.size());
                pango_attr_list_insert(out.attrs, shape);
                out.icons.push_back({name, byte, size, before, after});
                i = n;
                continue;
            }
        }
        out.plain += c;
        ++i;
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it) close(*it, out.plain.size());
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Letter spacing for each figure 0 to 9 of a font, in Pango units, that gives every figure the
// same room beside its ink: the figures' median. A face may set one figure apart with bearings
// twice the others' (a "4" whose neighbours stand off on both sides: "14 4", "6 4"), and neither
// kerning nor tabular figures even it out. Zero for a face that cannot draw them all, and for one
// whose figures are tabular.
struct FigureSpacing {
    std::mutex mutex;
    std::map<std::string, std::array<int, 10>> byFont;  // by the font's description, size included
};
FigureSpacing& FigureSpacings()
{
    static FigureSpacing spacings;
    return spacings;
}

std::array<int, 10> FigureSpacingOf(PangoFont* font, const PangoAnalysis& analysis)
{
    std::array<int, 10> spacing{};
    PangoFontDescription* description = pango_font_describe(font);
    char* described = pango_font_description_to_string(description);
    std::string key = described ? described : "";
    g_free(described);
    pango_font_description_free(description);
    {
        std::lock_guard lock(FigureSpacings().mutex);
        if (auto it = FigureSpacings().byFont.find(key); it != FigureSpacings().byFont.end()) return it->second;
    }
    static constexpr char kFigures[] = "0123456789";
    PangoGlyphString* glyphs = pango_glyph_string_new();
    pango_shape(kFigures, 10, &analysis, glyphs);
    std::array<int, 10> room{}, advance{};
    bool whole = glyphs->num_glyphs == 10;
    for (int i = 0; whole && i < 10; ++i) {
        const PangoGlyphInfo& g = glyphs->glyphs[i];
        if (g.glyph == PANGO_GLYPH_EMPTY || (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG)) {
            whole = false;
            break;
        }
        PangoRectangle ink;
        pango_font_get_glyph_extents(font, g.glyph, &ink, nullptr);
        advance[size_t(i)] = g.geometry.width;
        room[size_t(i)] = g.geometry.width - ink.width;
    }
    // Tabular figures share one advance, so that numbers line up in columns: kept as they are.
    bool tabular = whole && std::all_of(advance.begin(), advance.end(), [&](int a) { return a == advance[0]; });
    pango_glyph_string_free(glyphs);
    if (whole && !tabular) {
        std::array<int, 10> sorted = room;
        std::sort(sorted.begin(), sorted.end());
        int median = (sorted[4] + sorted[5]) / 2;
        for (size_t i = 0; i < 10; ++i) spacing[i] = median - room[i];
    }
    std::lock_guard lock(FigureSpacings().mutex);
    FigureSpacings().byFont[key] = spacing;
    return spacing;
}

// A cairo context on an image surface, as a raster's, for the options it merges into a layout's.
cairo_t* RasterOptions()
{
    struct Context {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(surface);
        ~Context()
        {
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
    };
    thread_local Context context;
    return context.cr;
}

// The font map a text is laid out in. For every new list of families and size, Pango sorts all
// the fonts its map knows to find each character's fallbacks, on a thread of its own: with the
// system's few hundred fonts a launch's texts, best fit trying several sizes of each, cost tens of
// milliseconds of sorting. A text whose every character a font of its named families has is laid
// out in a map that knows those families' fonts alone, under the system's own rules, and comes out
// the same: the named families' fonts come first in either map, in the same order, and the first
// of them with a character's glyph is the font it is set in. Any other text (a word in a script
// none of them has, a symbol) keeps the system's map and its fallbacks.
class FamilyFontMaps {
public:
    // The map for `text` set in `families` (as a font description names them); not to be released.
    PangoFontMap* For(const char* families, const std::string& text)
    {
        Entry& entry = m_entries.try_emplace(families).first->second;
        if (!entry.made) entry.Make(families);
        if (entry.map && Covers(entry.coverage, text)) return entry.map;
        return pango_cairo_font_map_get_default();
    }

    static FamilyFontMaps& ThisThread()
    {
        // Pango's maps are not shared between threads (its default map is one a thread too).
        thread_local FamilyFontMaps maps;
        return maps;
    }

private:
    struct Entry {
        bool made = false;
        PangoFontMap* map = nullptr;
        FcCharSet* coverage = nullptr;

        Entry() = default;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry()
        {
            if (map) g_object_unref(map);
            if (coverage) FcCharSetDestroy(coverage);
        }

        void Make(const char* families)
        {
            made = true;
            FcConfig* config = FcInitLoadConfig();  // the system's rules, no fonts read yet
            if (!config) return;
            coverage = FcCharSetCreate();
            std::vector<std::string> folders;
            bool found = false;
            for (const std::string& family : Split(families)) {
                FcPattern* pattern = FcPatternCreate();
                FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
                FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_CHARSET, nullptr);
                FcFontSet* fonts = FcFontList(nullptr, pattern, objects);  // the system's own fonts
                for (int i = 0; fonts && i < fonts->nfont; ++i) {
                    FcChar8* file = nullptr;
                    FcCharSet* chars = nullptr;
                    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
                    if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch)
                        FcCharSetMerge(coverage, chars, nullptr);
                    std::string folder = reinterpret_cast<const char*>(file);
                    folder.erase(std::min(folder.size(), folder.find_last_of('/')));
                    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
                    found = true;
                }
                if (fonts) FcFontSetDestroy(fonts);
                FcObjectSetDestroy(objects);
                FcPatternDestroy(pattern);
            }
            // The fonts of those families alone, read from the system's caches of their folders as
            // the system's map reads them.
            std::string rules = "<fontconfig><selectfont><acceptfont>";
            for (const std::string& family : Split(families))
                rules +=
                    "<pattern><patelt name=\"family\"><string>" + XmlEscaped(family) + "</string></patelt></pattern>";
            rules += "</acceptfont><rejectfont><pattern/></rejectfont></selectfont></fontconfig>";
            found = found &&
                    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcFalse);
            for (const std::string& folder : folders)
                found = found && FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.c_str()));
            if (found) {
                map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
                if (map) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
            }
            FcConfigDestroy(config);  // the map holds its own reference
            if (!map) {
                FcCharSetDestroy(coverage);
                coverage = nullptr;
            }
        }
    };

    static std::vector<std::string> Split(const char* families)
    {
        std::vector<std::string> out;
        std::string_view rest = families;
        while (!rest.empty()) {
            size_t comma = std::min(rest.size(), rest.find(','));
            std::string_view part = rest.substr(0, comma);
            while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
            while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
            if (!part.empty()) out.emplace_back(part);
            rest.remove_prefix(std::min(rest.size(), comma + 1));
        }
        return out;
    }

    // Whether the named families have every character of the text; line breaks and other
    // controls need no font.
    static bool Covers(const FcCharSet* coverage, const std::string& text)
    {
        for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
            gunichar c = g_utf8_get_char(p);
            if (c >= 0x20 && !FcCharSetHasChar(coverage, c)) return false;
        }
        return true;
    }

    std::map<std::string, Entry> m_entries;
};

}  // namespace

struct TextLayout::Impl {
    std::string source;
    TextStyle style;
    glm::vec2 box;
    float scale = 1;  // pixels per logical unit
    float fontSize = 0;
    std::string plain;
    std::vector<int> charBytes;  // byte offset of each character, plus the end
    std::vector<Parsed::Icon> parsedIcons;
    std::vector<TextIcon> icons;
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;
    glm::vec2 offset{0};  // where the layout's origin sits in the raster, pixels from the top-left
    PangoRectangle logical{};

    ~Impl()
    {
        if (layout) g_object_unref(layout);
        if (context) g_object_unref(context);
    }

    void Build(float size)
    {
        if (layout) g_object_unref(layout);
        fontSize = size;
        layout = pango_layout_new(context);
        float pixels = size * scale;
        Parsed parsed = Parse(source, style.rich, pixels, size / style.size * scale);
        plain = parsed.plain;
        parsedIcons = parsed.icons;
        pango_layout_set_text(layout, plain.c_str(), int(plain.size()));
        pango_layout_set_attributes(layout, parsed.attrs);
        pango_attr_list_unref(parsed.attrs);

        PangoFontDescription* font = pango_font_description_from_string(style.font.c_str());
        pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);

        PangoAlignment align = style.align == TextAlign::Center  ? PANGO_ALIGN_CENTER
                               : style.align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                 : PANGO_ALIGN_LEFT;
        pango_layout_set_alignment(layout, align);
        if (style.wrap) {
            pango_layout_set_width(layout, int(box.x * scale * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        } else {
            pango_layout_set_width(layout, -1);
        }
        if (style.lineSpacing != 1) pango_layout_set_line_spacing(layout, std::max(0.01f, style.lineSpacing));
        EvenFigures();
        pango_layout_get_extents(layout, nullptr, &logical);
    }

    // Each figure beside another gets the room of the face's median figure on both sides (half
    // its letter spacing falls to each), so that the gaps in a number are even.
    void EvenFigures()
    {
        if (std::none_of(plain.begin(), plain.end(), IsDigit)) return;
        auto inNumber = [&](size_t byte) {
            return IsDigit(plain[byte]) &&
                   ((byte > 0 && IsDigit(plain[byte - 1])) || (byte + 1 < plain.size() && IsDigit(plain[byte + 1])));
        };
        PangoAttrList* attrs = nullptr;
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        do {
            PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
            if (!run || !run->item->analysis.font) continue;
            for (int g = 0; g < run->glyphs->num_glyphs; ++g) {
                size_t byte = size_t(run->item->offset + run->glyphs->log_clusters[g]);
                if (byte >= plain.size() || !inNumber(byte)) continue;
                int spacing = FigureSpacingOf(run->item->analysis.font, run->item->analysis)[size_t(plain[byte] - '0')];
                if (spacing == 0) continue;
                if (!attrs) {
                    PangoAttrList* own = pango_layout_get_attributes(layout);
                    attrs = own ? pango_attr_list_copy(own) : pango_attr_list_new();
                }
                PangoAttribute* a = pango_attr_letter_spacing_new(spacing);
                a->start_index = guint(byte);
                a->end_index = guint(byte + 1);
                pango_attr_list_insert(attrs, a);
            }
        } while (pango_layout_iter_next_run(it));
        pango_layout_iter_free(it);
        if (!attrs) return;
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }

    glm::vec2 TextPixels() const { return {float(logical.width) / PANGO_SCALE, float(logical.height) / PANGO_SCALE}; }

    bool Fits() const
    {
        glm::vec2 t = TextPixels() / scale;
        constexpr float kSlack = 0.5f;
        return t.y <= box.y + kSlack && (style.wrap || t.x <= box.x + kSlack);
    }

    void Place()
    {
        glm::vec2 boxPixels = box * scale;
        glm::vec2 text = TextPixels();
        float x = 0;
        if (!style.wrap) {
            // Without a width Pango aligns lines only against each other; place the block.
            float free = boxPixels.x - text.x;
            x = style.align == TextAlign::Center ? free / 2 : style.align == TextAlign::Right ? free : 0;
            x -= float(logical.x) / PANGO_SCALE;
        }
        float free = boxPixels.y - text.y;
        float y = style.vertical == TextVAlign::Middle ? free / 2 : style.vertical == TextVAlign::Bottom ? free : 0;
        y -= float(logical.y) / PANGO_SCALE;
        offset = {x, y};

        charBytes.clear();
        for (size_t i = 0; i < plain.size(); ++i)
            if ((static_cast<unsigned char>(plain[i]) & 0xC0) != 0x80) charBytes.push_back(int(i));
        charBytes.push_back(int(plain.size()));

        icons.clear();
        for (const Parsed::Icon& icon : parsedIcons) {
            PangoRectangle r;
            pango_layout_index_to_pos(layout, icon.byte, &r);
            r.x += int(std::lround(icon.before * PANGO_SCALE));
            r.width -= int(std::lround((icon.before + icon.after) * PANGO_SCALE));
            int index = int(std::lower_bound(charBytes.begin(), charBytes.end(), icon.byte) - charBytes.begin());
            icons.push_back({icon.name, index, ToBox(r)});
        }
    }

    // A Pango rectangle (layout units, y down) to box space (logical units, y up).
    Rect ToBox(const PangoRectangle& r) const
    {
        float x = offset.x + float(r.x) / PANGO_SCALE;
        float top = offset.y + float(r.y) / PANGO_SCALE;
        float w = float(r.width) / PANGO_SCALE, h = float(r.height) / PANGO_SCALE;
        if (w < 0) {
            x += w;
            w = -w;
        }
        return {x / scale, box.y - (top + h) / scale, w / scale, h / scale};
    }

    int ByteOf(int index) const { return charBytes[size_t(std::clamp(index, 0, int(charBytes.size()) - 1))]; }
};

TextLayout::TextLayout(const std::string& text, const TextStyle& style, glm::vec2 box, float pixelScale)
    : m_impl(std::make_unique<Impl>())
{
    if (!(pixelScale > 0) || !(style.size > 0))
        Throw(ErrorKind::Argument, "TextLayout", "the font size and pixel scale must be positive");
    Impl& d = *m_impl;
    d.source = text;
    d.style = style;
    d.box = glm::max(box, glm::vec2(0));
    d.scale = pixelScale;
    if (!g_utf8_validate(text.c_str(), gssize(text.size()), nullptr))
        Throw(ErrorKind::Format, "TextLayout", "the text is not valid UTF-8");

    {
        // The characters the text shows, icons' places included, pick its font map.
        Parsed shown = Parse(text, style.rich, 1, 1);
        pango_attr_list_unref(shown.attrs);
        PangoFontDescription* font = pango_font_description_from_string(style.font.c_str());
        const char* families = pango_font_description_get_family(font);
        PangoFontMap* map = FamilyFontMaps::ThisThread().For(families ? families : "", shown.plain);
        pango_font_description_free(font);
        d.context = pango_font_map_create_context(map);
    }
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);  // metrics independent of the scale
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    pango_cairo_context_set_font_options(d.context, options);
    cairo_font_options_destroy(options);
    // Laid out as it will be drawn: the raster's cairo context merges its surface's options into
    // these, and a layout whose options changed would be laid out, and its fonts looked up,
    // again as it is drawn.
    pango_cairo_update_context(RasterOptions(), d.context);

    d.Build(style.size);
    if (style.bestFit && !d.Fits()) {
        // The largest size that fits, to a tenth of a unit; the minimum when nothing does.
        float lo = std::min(style.minSize, style.size), hi = style.size;
        d.Build(lo);
        if (d.Fits()) {
            while (hi - lo > 0.1f) {
                float mid = (lo + hi) / 2;
                d.Build(mid);
                if (d.Fits())
                    lo = mid;
                else
                    hi = mid;
            }
            // The last size tried is the one kept when it fitted.
            if (d.fontSize != lo) d.Build(lo);
        }
    }
    d.Place();
}

TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

const std::string& TextLayout::PlainText() const { return m_impl->plain; }
float TextLayout::FontSize() const { return m_impl->fontSize; }
glm::vec2 TextLayout::TextSize() const { return m_impl->TextPixels() / m_impl->scale; }
bool TextLayout::Overflows() const
{
    glm::vec2 t = TextSize();
    constexpr float kSlack = 0.5f;
    return t.x > m_impl->box.x + kSlack || t.y > m_impl->box.y + kSlack;
}
int TextLayout::LineCount() const { return pango_layout_get_line_count(m_impl->layout); }
int TextLayout::UnknownGlyphs() const { return pango_layout_get_unknown_glyphs_count(m_impl->layout); }
const std::vector<TextIcon>& TextLayout::Icons() const { return m_impl->icons; }
int TextLayout::CharacterCount() const { return int(m_impl->charBytes.size()) - 1; }

Rect TextLayout::CharacterRect(int index) const
{
    const Impl& d = *m_impl;
    if (index < 0 || index >= CharacterCount()) {
        Rect caret = CaretRect(std::clamp(index, 0, CharacterCount()));
        return {caret.x, caret.y, 0, 0};
    }
    PangoRectangle r;
    pango_layout_index_to_pos(d.layout, d.ByteOf(index), &r);
    return d.ToBox(r);
}

Rect TextLayout::CaretRect(int index) const
{
    const Impl& d = *m_impl;
    PangoRectangle strong;
    pango_layout_get_cursor_pos(d.layout, d.ByteOf(index), &strong, nullptr);
    strong.width = 0;
    return d.ToBox(strong);
}

int TextLayout::IndexAt(glm::vec2 point) const
{
    const Impl& d = *m_impl;
    float px = point.x * d.scale - d.offset.x;
    float py = (d.box.y - point.y) * d.scale - d.offset.y;
    int byte = 0, trailing = 0;
    pango_layout_xy_to_index(d.layout, int(px * PANGO_SCALE), int(py * PANGO_SCALE), &byte, &trailing);
    int index = int(std::lower_bound(d.charBytes.begin(), d.charBytes.end(), byte) - d.charBytes.begin());
    return std::min(index + (trailing > 0 ? 1 : 0), CharacterCount());
}

Bitmap TextLayout::Rasterize() const
{
    const Impl& d = *m_impl;
    int w = std::max(1, int(std::ceil(d.box.x * d.scale)));
    int h = std::max(1, int(std::ceil(d.box.y * d.scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, d.offset.x, d.offset.y);
    pango_cairo_update_layout(cr, d.layout);
    const TextStyle& s = d.style;
    if (s.outlineWidth > 0) {
        pango_cairo_layout_path(cr, d.layout);
        cairo_set_source_rgba(cr, s.outlineColor.r, s.outlineColor.g, s.outlineColor.b, s.outlineColor.a);
        cairo_set_line_width(cr, 2.0 * s.outlineWidth * d.scale);  // half of the stroke lies under the glyph
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    cairo_set_source_rgba(cr, s.color.r, s.color.g, s.color.b, s.color.a);
    pango_cairo_show_layout(cr, d.layout);
    cairo_identity_matrix(cr);

    // Icons with an image are painted into their squares.
    for (const TextIcon& icon : d.icons) {
        std::shared_ptr<const Bitmap> image;
        {
            std::lock_guard lock(IconTable().mutex);
            auto it = IconTable().icons.find(icon.name);
            if (it != IconTable().icons.end()) image = it->second;
        }
        if (!image || image->Empty()) continue;
        cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image->width, image->height);
        cairo_surface_flush(src);
        uint8_t* data = cairo_image_surface_get_data(src);
        int stride = cairo_image_surface_get_stride(src);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                const uint8_t* p = image->At(x, y);
                auto* q = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride)) + x;
                uint32_t a = p[3];
                auto pm = [a](uint8_t c) { return (uint32_t(c) * a + 127) / 255; };
                *q = (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
            }
        cairo_surface_mark_dirty(src);
        cairo_save(cr);
        double left = icon.rect.x * d.scale, top = (d.box.y - icon.rect.YMax()) * d.scale;
        cairo_translate(cr, left, top);
        cairo_scale(cr, icon.rect.width * d.scale / image->width, icon.rect.height * d.scale / image->height);
        cairo_set_source_surface(cr, src, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(src);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    Bitmap out(w, h);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x];
            uint32_t a = v >> 24;
            uint8_t* p = out.At(x, y);
            p[3] = uint8_t(a);
            if (a == 0) continue;
            auto un = [a](uint32_t c) { return uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
            p[0] = un((v >> 16) & 0xff);
            p[1] = un((v >> 8) & 0xff);
            p[2] = un(v & 0xff);
        }
    cairo_surface_destroy(surface);
    return out;
}

void TextLayout::RegisterIcon(const std::string& name, std::shared_ptr<const Bitmap> image)
{
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameChar))
        Throw(ErrorKind::Argument, "TextLayout::RegisterIcon", fmt::format("'{}' is not an icon name", name));
    std::lock_guard lock(IconTable().mutex);
    IconTable().icons[name] = std::move(image);
}

}  // namespace tess

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Fontconfig keeps its font caches until the process ends, by design; the leak checker would
// report them in every program that lays out text.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
#endif
