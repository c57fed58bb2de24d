// A label. The text may carry rich tags (<b>, <color=#RRGGBB>, nested <size=N>) and inline icons
// ("#coin", "#video"). It wraps to its rectangle's width or overflows, can shrink to fit
// ("best fit" between a minimum and its size), and can have an outline. The shaped layout is
// rendered to a texture at the window's real scale, so it stays sharp.
//
// A text that starts with '@' is a key: the text source (languages) turns it into words, and the
// label follows a language switch when the source raises `Text::SourceChanged()`.
#pragma once

#include "engine/core/Signal.h"
#include "engine/ui/Graphic.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tess {

class TextLayout;
struct TextStyle;

class Text : public Graphic {
public:
    enum class Align {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    Text();
    ~Text() override;

    // What is shown (after key lookup). Setting the same text again changes nothing.
    const std::string& GetText() const { return m_text; }
    void SetText(std::string text);
    // The key it was set from ("@Stay"), or empty.
    const std::string& Key() const { return m_key; }

    // Families in fallback order ("Quicksand, Open Sans"); a trailing number sets the size and
    // "Bold"/"Regular" after a family the weight, so a theme's font value is one string.
    const std::string& Font() const { return m_font; }
    void SetFont(std::string font);
    bool Bold() const { return m_bold; }
    void SetBold(bool bold);
    float FontSize() const { return m_fontSize; }  // canvas units
    void SetFontSize(float size);
    void SetAlignment(Align align);
    // Off: lines only break at '\n' and may run past the rectangle.
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool wrap);
    void SetLineSpacing(float factor);
    bool RichText() const { return m_richText; }
    void SetRichText(bool on);
    // Shrinks the font, down to `minSize`, until the text fits the rectangle.
    void SetBestFit(bool on, float minSize = 10);
    // Width 0 draws none.
    void SetOutline(glm::vec4 color, float width);

    // The size the text wants: its width unwrapped, and its height at the rectangle's width.
    float PreferredWidth() const;
    float PreferredHeight() const;
    // The font size actually used after best fit.
    float AppliedFontSize() const;
    // Each character's box in node-local space, one for each UTF-8 code point of the shown text
    // (tags excluded). An empty text gives the caret's place at index 0.
    std::vector<Rect> CharacterRects() const;
    // A zero-width box of the line's height before character `index`, node-local.
    Rect CaretRect(int index) const;
    // The caret index nearest a node-local point.
    int IndexAt(glm::vec2 local) const;
    int LineCount() const;
    // The shown text without tags (an icon is one character).
    const std::string& PlainText() const;
    // How far each character of `message` moves the pen in this label's font, size and weight,
    // in whole canvas units, one for each UTF-8 code point; tags in `message` are not read.
    std::vector<int> CharacterAdvances(const std::string& message) const;

    Texture* MainTexture() const override;
    void SetNativeSize() override;

    // text, font, bold, fontSize, align (upperLeft..lowerRight or "center"), wrap, lineSpacing, richText,
    // bestFit, bestFitMin, outlineColor, outlineWidth; and Graphic's.
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

    // Turns a key (without the '@') into words; unset, the key itself is shown.
    using Source = std::function<std::string(const std::string& key)>;
    static void SetSource(Source source);
    // Raise after the source's language changed: every keyed label looks itself up again.
    static Signal<>& SourceChanged();
    // Pixels per canvas unit that text is rendered at (the window's scale); 1 by default.
    static void SetRenderScale(float scale);
    static float RenderScale();

protected:
    void OnPopulateMesh(Mesh& mesh, const Rect& rect) override;
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Relayout() const;
    void Invalidate();
    void OnSourceChanged();
    TextStyle Style() const;
    Rect LocalBox() const;

    std::string m_text;
    std::string m_key;
    std::string m_font = "Quicksand, Open Sans, Noto Sans CJK JP";
    bool m_bold = true;
    float m_fontSize = 40;
    Align m_align = Align::MiddleCenter;
    bool m_wrap = true;
    float m_lineSpacing = 1;
    bool m_richText = true;
    bool m_bestFit = false;
    float m_bestFitMin = 10;
    glm::vec4 m_outlineColor{0, 0, 0, 1};
    float m_outlineWidth = 0;

    // The shaped text, cached against what it was made from.
    mutable std::unique_ptr<TextLayout> m_layout;
    mutable bool m_layoutDirty = true;
    mutable Rect m_layoutBox{0, 0, -1, -1};  // the node's rectangle it was made for
    mutable Rect m_drawBox;                  // where the raster goes, node-local; larger when text spills
    mutable glm::vec3 m_layoutColor{-1, -1, -1};
    mutable float m_layoutScale = 0;
    mutable float m_appliedSize = 0;
    mutable std::shared_ptr<Texture> m_texture;
    mutable bool m_rasterDirty = true;
};

}  // namespace tess
