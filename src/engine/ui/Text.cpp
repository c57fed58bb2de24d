/*
 * Lays out a string inside its node's rectangle, rasterizes it to a texture and draws that texture
 * as one quad. Changes only mark the layout dirty; Relayout rebuilds it when a query or the
 * drawing needs it, and MainTexture then makes a new raster. A string such as "@title" is a key
 * looked up through a source that all texts share, and SourceChanged makes each live text look its
 * key up again.
 */
#include "engine/ui/Text.h"

#include "engine/core/Log.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"
#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace tess {

namespace {
Text::Source& SourceSlot()
{
    static Text::Source source;
    return source;
}
float g_renderScale = 1;

std::string Trim(std::string s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

// Strips a trailing weight word from s, and leaves s untouched when it returns false. The word
// must follow a space and something else: "A Bold" becomes "A", while "Bold" alone and "SemiBold"
// are kept as family names.
bool EndsWithWord(std::string& s, std::string_view word)
{
    if (s.size() <= word.size() || s.compare(s.size() - word.size(), word.size(), word) != 0) return false;
    if (s[s.size() - word.size() - 1] != ' ') return false;
    s = Trim(s.substr(0, s.size() - word.size()));
    return true;
}
}  // namespace

Text::Text() = default;
Text::~Text() = default;

// Does not raise SourceChanged, so texts already showing a key keep their old string until that
// signal is raised.
void Text::SetSource(Source source) { SourceSlot() = std::move(source); }

Signal<>& Text::SourceChanged()
{
    static Signal<> signal;
    return signal;
}

// Marks no text dirty: Relayout compares the scale with the one its layout was built for. Zero or
// a negative scale becomes 1.
void Text::SetRenderScale(float scale) { g_renderScale = scale > 0 ? scale : 1; }
float Text::RenderScale() { return g_renderScale; }

void Text::OnCreate() { SourceChanged().Add(this, &Text::OnSourceChanged); }
// The signal is static and outlives the texts, so each one has to leave it here or it would be
// called after its destruction.
void Text::OnDestroy() { SourceChanged().Remove(this, &Text::OnSourceChanged); }

void Text::OnSourceChanged()
{
    if (m_key.empty()) return;
    std::string key = "@" + m_key;
    // SetText returns early when the key equals m_key, so it is cleared first to force a new
    // lookup.
    m_key.clear();
    SetText(key);
}

void Text::Invalidate()
{
    m_layoutDirty = true;
    SetMeshDirty();
}

void Text::SetText(std::string text)
{
    std::string key;
    // A lone "@" is too short to be a key and is shown as it is. Without a source the key itself
    // becomes the text.
    if (text.size() > 1 && text[0] == '@') {
        key = text.substr(1);
        if (key == m_key) return;
        auto& source = SourceSlot();
        text = source ? source(key) : key;
    } else if (m_key.empty() && text == m_text) {
        return;
    }
    // Stored before the strings are compared, so a literal equal to the string on show still
    // detaches the text from its old key.
    m_key = std::move(key);
    if (text == m_text) return;
    m_text = std::move(text);
    Invalidate();
}

void Text::SetFont(std::string font)
{
    // "A Bold, B, C 64": families, a weight after a family, a size at the end.
    std::string f = Trim(font);
    // The size needs a space before it: "A Bold, B 64" gives size 64 and the families "A, B" in
    // bold, while "64" alone is taken as a family.
    size_t lastSpace = f.find_last_of(' ');
    if (lastSpace != std::string::npos) {
        std::string tail = f.substr(lastSpace + 1);
        if (!tail.empty() &&
            std::all_of(tail.begin(), tail.end(), [](char c) { return std::isdigit(c) || c == '.'; })) {
            m_fontSize = ParseFloat(tail);
            f = Trim(f.substr(0, lastSpace));
        }
    }
    std::string families;
    size_t begin = 0;
    bool first = true;
    while (begin <= f.size()) {
        size_t comma = f.find(',', begin);
        std::string part = Trim(f.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
        if (EndsWithWord(part, "Bold")) {
            // Only the first family sets the weight, though the word is stripped from the others
            // too. Without a weight word m_bold stays as it was.
            if (first) m_bold = true;
        } else if (EndsWithWord(part, "Regular")) {
            if (first) m_bold = false;
        }
        if (!part.empty()) families += (families.empty() ? "" : ", ") + part;
        first = false;
        if (comma == std::string::npos) break;
        begin = comma + 1;
    }
    // With no family left, as in ", 64", the size changes and the old font stays.
    m_font = families.empty() ? m_font : families;
    Invalidate();
}

void Text::SetBold(bool bold)
{
    m_bold = bold;
    Invalidate();
}

void Text::SetFontSize(float size)
{
    if (size == m_fontSize) return;
    m_fontSize = size;
    Invalidate();
}

void Text::SetAlignment(Align align)
{
    m_align = align;
    Invalidate();
}

void Text::SetWrap(bool wrap)
{
    m_wrap = wrap;
    Invalidate();
}

void Text::SetLineSpacing(float factor)
{
    m_lineSpacing = factor;
    Invalidate();
}

void Text::SetRichText(bool on)
{
    m_richText = on;
    Invalidate();
}

void Text::SetBestFit(bool on, float minSize)
{
    m_bestFit = on;
    m_bestFitMin = minSize;
    Invalidate();
}

void Text::SetOutline(glm::vec4 color, float width)
{
    m_outlineColor = color;
    m_outlineWidth = width;
    Invalidate();
}

TextStyle Text::Style() const
{
    TextStyle s;
    s.font = m_font;
    s.bold = m_bold;
    s.size = m_fontSize;
    glm::vec4 c = Color();
    s.color = {c.r, c.g, c.b, 1};  // alpha goes on the quad, so fades need no new raster
    int a = static_cast<int>(m_align);
    // Align counts a 3 by 3 grid row by row from the upper left: value 5 gives column 2 (right)
    // and row 1 (middle).
    s.align = static_cast<TextAlign>(a % 3);
    s.vertical = static_cast<TextVAlign>(a / 3);
    s.wrap = m_wrap;
    s.lineSpacing = m_lineSpacing;
    s.bestFit = m_bestFit;
    s.minSize = m_bestFitMin;
    s.outlineWidth = m_outlineWidth;
    s.outlineColor = m_outlineColor;
    s.rich = m_richText;
    return s;
}

Rect Text::LocalBox() const { return NodeOrNull() ? GetNode().LocalRect() : Rect{0, 0, 0, 0}; }

// Brings m_layout and m_drawBox up to date. It is const because the queries call it, and it must
// run before any of them reads the layout.
void Text::Relayout() const
{
    Rect box = LocalBox();
    glm::vec4 c = Color();
    glm::vec3 rgb{c.r, c.g, c.b};
    // Colour and scale are compared as well as the dirty flag, since SetRenderScale sets no flag.
    // Alpha is left out: it lives on the quad, so a fade costs no new layout.
    if (!m_layoutDirty && m_layout && box.Size() == m_layoutBox.Size() && rgb == m_layoutColor &&
        g_renderScale == m_layoutScale)
        return;
    TextStyle style = Style();
    glm::vec2 size = glm::max(box.Size(), glm::vec2(0));
    m_layout = std::make_unique<TextLayout>(m_text, style, size, g_renderScale);
    m_layoutBox = box;
    // Text that does not fit spills past the rectangle rather than being cut, on the sides the
    // alignment leaves free.
    glm::vec2 need = m_layout->TextSize() + glm::vec2(2 * m_outlineWidth);
    if (m_layout->Overflows() && (need.x > size.x || need.y > size.y)) {
        glm::vec2 grown = glm::max(size, glm::ceil(need));
        int a = static_cast<int>(m_align);
        float fx = static_cast<float>(a % 3) * 0.5f;  // how much of the growth goes left
        float fy = static_cast<float>(a / 3) * 0.5f;  // and how much up
        m_layout = std::make_unique<TextLayout>(m_text, style, grown, g_renderScale);
        // With a box 100 wide, a need of 130 and centred text, fx is 0.5 and the left edge moves
        // 15 to the left. y points up, so for an upper alignment fy is 0 and all the extra height
        // goes below, leaving the top edge in place.
        m_drawBox = {box.x - (grown.x - size.x) * fx, box.y - (grown.y - size.y) * (1 - fy), grown.x, grown.y};
    } else {
        m_drawBox = box;
    }
    m_appliedSize = m_layout->FontSize();
    m_layoutColor = rgb;
    m_layoutScale = g_renderScale;
    m_layoutDirty = false;
    // The raster is left to MainTexture, so asking for sizes or carets makes no texture.
    m_rasterDirty = true;
}

// Measures with a throwaway layout at scale 1, without wrapping or best fit, so the result does
// not depend on the current rectangle and the cached layout is untouched.
float Text::PreferredWidth() const
{
    TextStyle style = Style();
    style.wrap = false;
    style.bestFit = false;
    constexpr float kUnbounded = 100000;
    TextLayout layout(m_text, style, {kUnbounded, kUnbounded}, 1);
    return std::ceil(layout.TextSize().x + 2 * m_outlineWidth);
}

std::vector<int> Text::CharacterAdvances(const std::string& message) const
{
    TextStyle style = Style();
    style.wrap = false;
    style.bestFit = false;
    // Tags in the message are measured as plain characters.
    style.rich = false;
    style.outlineWidth = 0;
    constexpr float kUnbounded = 100000;
    TextLayout layout(message, style, {kUnbounded, kUnbounded}, 1);
    std::vector<int> advances;
    advances.reserve(static_cast<size_t>(layout.CharacterCount()));
    for (int i = 0; i < layout.CharacterCount(); ++i)
        advances.push_back(static_cast<int>(std::lround(layout.CharacterRect(i).width)));
    return advances;
}

float Text::PreferredHeight() const
{
    TextStyle style = Style();
    style.bestFit = false;
    constexpr float kUnbounded = 100000;
    // Wrapped text is measured at the node's present width, at least 1 so that a missing node or
    // an empty rectangle still gives a usable width.
    float width = m_wrap ? std::max(LocalBox().width, 1.0f) : kUnbounded;
    TextLayout layout(m_text, style, {width, kUnbounded}, 1);
    return std::ceil(layout.TextSize().y + 2 * m_outlineWidth);
}

float Text::AppliedFontSize() const
{
    Relayout();
    return m_appliedSize;
}

std::vector<Rect> Text::CharacterRects() const
{
    Relayout();
    std::vector<Rect> out;
    int count = m_layout->CharacterCount();
    // Empty text yields the caret's rectangle, so the result has at least one entry.
    if (count == 0) {
        Rect caret = m_layout->CaretRect(0);
        out.push_back({caret.x + m_drawBox.x, caret.y + m_drawBox.y, caret.width, caret.height});
        return out;
    }
    for (int i = 0; i < count; ++i) {
        Rect r = m_layout->CharacterRect(i);
        // The layout counts from the corner of m_drawBox; adding that corner gives the node's
        // local space. IndexAt subtracts it for the way back.
        out.push_back({r.x + m_drawBox.x, r.y + m_drawBox.y, r.width, r.height});
    }
    return out;
}

Rect Text::CaretRect(int index) const
{
    Relayout();
    Rect r = m_layout->CaretRect(index);
    return {r.x + m_drawBox.x, r.y + m_drawBox.y, r.width, r.height};
}

int Text::IndexAt(glm::vec2 local) const
{
    Relayout();
    return m_layout->IndexAt(local - m_drawBox.Min());
}

int Text::LineCount() const
{
    Relayout();
    return m_layout->LineCount();
}

const std::string& Text::PlainText() const
{
    Relayout();
    return m_layout->PlainText();
}

Texture* Text::MainTexture() const
{
    // Must come before the flag is read, because a new layout is what sets m_rasterDirty.
    Relayout();
    if (!m_rasterDirty) return m_texture.get();
    m_rasterDirty = false;
    Bitmap bitmap = m_layout->Rasterize();
    if (bitmap.Empty()) {
        // Nothing to draw leaves no texture, and the caller gets null.
        m_texture.reset();
    } else {
        // Its smaller copies made here, as a decoded picture's are: the driver then has no
        // mipmap pass to build for the launch's first text, nor to run at every change.
        m_texture = Texture::Create(Texture::Prepare(std::move(bitmap)), "Text");
    }
    return m_texture.get();
}

void Text::SetNativeSize()
{
    if (!NodeOrNull()) return;
    GetNode().EditRect().sizeDelta = {PreferredWidth(), PreferredHeight()};
    Invalidate();
}

void Text::OnPopulateMesh(Mesh& mesh, const Rect& rect)
{
    if (m_text.empty()) return;
    Relayout();
    // The raster already holds the text's rgb, so the tint is white and carries only the alpha.
    glm::vec4 tint{1, 1, 1, Color().a};
    // Uses m_drawBox instead of rect, since spilled text reaches past the rectangle. v runs down
    // from the top, so the lower-left corner gets v = 1.
    mesh.AddQuad(m_drawBox.Min(), m_drawBox.Max(), {0, 1}, {1, 0}, tint);
}

bool Text::SetAttribute(const std::string& name, const std::string& value)
{
    // The parsed value is cast straight to Align, so the order here has to match that enum.
    static const std::vector<std::string_view> kAlign = {"upperLeft",  "upperCenter",  "upperRight",
                                                         "middleLeft", "middleCenter", "middleRight",
                                                         "lowerLeft",  "lowerCenter",  "lowerRight"};
    if (name == "text") {
        SetText(value);
    } else if (name == "font") {
        SetFont(value);
    } else if (name == "bold") {
        SetBold(ParseBool(value));
    } else if (name == "fontSize") {
        SetFontSize(ParseFloat(value));
    } else if (name == "align") {
        // The short names choose a column and always the middle row.
        if (value == "center" || value == "middle")
            SetAlignment(Align::MiddleCenter);
        else if (value == "left")
            SetAlignment(Align::MiddleLeft);
        else if (value == "right")
            SetAlignment(Align::MiddleRight);
        else
            SetAlignment(static_cast<Align>(ParseEnum(value, kAlign)));
    } else if (name == "wrap") {
        SetWrap(ParseBool(value));
    } else if (name == "lineSpacing") {
        SetLineSpacing(ParseFloat(value));
    } else if (name == "richText") {
        SetRichText(ParseBool(value));
    } else if (name == "bestFit") {
        // Passes the other setting's current value along, so bestFit and bestFitMin can come in
        // either order; the two outline attributes do the same.
        SetBestFit(ParseBool(value), m_bestFitMin);
    } else if (name == "bestFitMin") {
        SetBestFit(m_bestFit, ParseFloat(value));
    } else if (name == "outlineColor") {
        SetOutline(ParseColor(value), m_outlineWidth);
    } else if (name == "outlineWidth") {
        SetOutline(m_outlineColor, ParseFloat(value));
    } else {
        return Graphic::SetAttribute(name, value);
    }
    return true;
}

void Text::CopyFrom(const Component& other)
{
    Graphic::CopyFrom(other);
    auto* o = dynamic_cast<const Text*>(&other);
    // Another kind of component shares only the Graphic part.
    if (!o) return;
    m_text = o->m_text;
    // Copied along with the resolved string, so the copy needs no lookup now and still follows
    // SourceChanged later. Layout and texture are not copied; Invalidate has them rebuilt.
    m_key = o->m_key;
    m_font = o->m_font;
    m_bold = o->m_bold;
    m_fontSize = o->m_fontSize;
    m_align = o->m_align;
    m_wrap = o->m_wrap;
    m_lineSpacing = o->m_lineSpacing;
    m_richText = o->m_richText;
    m_bestFit = o->m_bestFit;
    m_bestFitMin = o->m_bestFitMin;
    m_outlineColor = o->m_outlineColor;
    m_outlineWidth = o->m_outlineWidth;
    Invalidate();
}

}  // namespace tess
