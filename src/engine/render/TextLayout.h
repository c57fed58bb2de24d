// Lays out and rasterises text with Pango: shaping, font fallback, line breaking, best fit,
// outline, alignment and line spacing.
//
// Rich text, in the game's own tags: `<size=N>` (N in logical units), `<color=#RRGGBB>` or
// `<color=#RRGGBBAA>`, `<b>`, each closed by `</size>`, `</color>`, `</b>`, and nestable.
// An unknown or malformed tag is shown as written; unclosed tags end with the text.
// Inline icons are written "#name" for a registered name ("#coin", "#video" by default): each
// takes a square of the line's font size, and its rectangle is reported so the caller can draw
// the icon's sprite there; an icon registered with an image is painted into the raster instead.
//
// Geometry is in logical units in the box's own space: origin at its bottom-left, y up.
// Character indices count the code points of `PlainText()` (tags removed, an icon is one).
#pragma once

#include "engine/render/Bitmap.h"
#include "engine/scene/RectTransform.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace tess {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
    // Families in fallback order; Pango falls back further per character when none has a glyph.
    std::string font = "Quicksand, Open Sans, Noto Sans CJK JP";
    bool bold = true;
    float size = 40;  // logical units
    glm::vec4 color{1, 1, 1, 1};
    TextAlign align = TextAlign::Left;
    TextVAlign vertical = TextVAlign::Top;
    bool wrap = true;       // break lines at the box's width
    float lineSpacing = 1;  // a multiple of the font's own line height
    bool bestFit = false;   // shrink from `size` towards `minSize` until the text fits the box
    float minSize = 10;
    float outlineWidth = 0;  // logical units, drawn outside the glyphs
    glm::vec4 outlineColor{0, 0, 0, 1};
    bool rich = true;  // read tags and icons; false shows the text as written
};

struct TextIcon {
    std::string name;  // "coin", without the '#'
    int index = 0;     // its character index
    Rect rect;
};

class TextLayout {
public:
    // Lays `text` out in a box of `box` logical units. `pixelScale` is pixels per logical unit of
    // the raster (the window's), so text is sharp at the real size; geometry stays logical.
    TextLayout(const std::string& text, const TextStyle& style, glm::vec2 box, float pixelScale = 1);
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    const std::string& PlainText() const;
    // The size used, after best fit.
    float FontSize() const;
    // The laid-out text's extent, and whether it spills out of the box.
    glm::vec2 TextSize() const;
    bool Overflows() const;
    int LineCount() const;
    // Characters that no installed font could draw (each shows as a box). Zero is the goal.
    int UnknownGlyphs() const;

    const std::vector<TextIcon>& Icons() const;
    int CharacterCount() const;
    // The rectangle a character occupies; an index past the end gives an empty rectangle there.
    Rect CharacterRect(int index) const;
    // A zero-width rectangle of the line's height before character `index` (0..CharacterCount()).
    Rect CaretRect(int index) const;
    // The caret index nearest a point.
    int IndexAt(glm::vec2 point) const;

    // The text drawn into a bitmap of the box's size times the pixel scale (rounded up).
    Bitmap Rasterize() const;

    // Makes "#name" an icon. With an image, it is painted (scaled into its square) by `Rasterize`.
    static void RegisterIcon(const std::string& name, std::shared_ptr<const Bitmap> image = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tess
