// A one-line (or multi-line) text entry. It takes focus on a click, receives typed text and the
// input method's unfinished composition from the event system, and shows them in its text child,
// with a placeholder child while empty. Typed characters pass the content type's check and then
// the validator; the limit counts characters, not bytes.
#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "engine/ui/input/PointerEvents.h"

#include <functional>
#include <string>

namespace tess {

class Text;

class InputField : public Component,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public ITextInputHandler {
public:
    enum class ContentType { Standard, Integer, Decimal, Alphanumeric, Name, Email, Password };

    // Raised with the text whenever it changes; setting the same text again raises nothing.
    Signal<const std::string&> onValueChanged;
    // Raised when editing ends (focus lost or Enter).
    Signal<const std::string&> onEndEdit;
    Signal<const std::string&> onSubmit;

    ContentType contentType = ContentType::Standard;
    bool multiLine = false;
    bool interactable = true;
    // Characters at most; 0 for no limit.
    int characterLimit = 0;
    // Decides each typed character after the content type: return it (or another) to accept,
    // 0 to refuse. `text` is the text before it and `index` where it would go, in characters.
    std::function<char32_t(const std::u32string& text, int index, char32_t c)> validator;

    const std::string& GetText() const { return m_text; }
    // Cut to the limit and filtered by the content type. The caret moves to the end.
    void SetText(const std::string& text);
    // Without raising onValueChanged.
    void SetTextWithoutNotify(const std::string& text);

    bool IsFocused() const { return m_focused; }
    void Focus();
    void Unfocus();
    // The input method's composition, shown at the caret until it is committed.
    const std::string& Composition() const { return m_composition; }
    // What the text child shows: text and composition, or the password's dots.
    std::string DisplayText() const;

    void SetTextComponent(Text* text);

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnTextEditing(const std::string& composition, int cursor) override;
    void OnKey(const KeyEvent& key) override;

    // text, contentType (standard|integer|decimal|alphanumeric|name|email|password),
    // characterLimit, multiLine, interactable, textComponent, placeholder (children's names).
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    // The content type's rule for `c` at `index` of `text` (0: refused).
    char32_t CheckType(const std::u32string& text, int index, char32_t c) const;
    // Inserts at the caret what passes; returns whether anything changed.
    bool Insert(const std::u32string& typed);
    void Changed();
    void Show();
    std::u32string Filter(const std::u32string& text) const;

    std::string m_text;
    std::u32string m_chars;
    int m_caret = 0;
    std::string m_composition;
    int m_compositionCursor = 0;
    bool m_focused = false;
    Ref<Text> m_textComponent;
    Ref<Node> m_placeholder;
    std::string m_textName = "Text", m_placeholderName = "Placeholder";
    std::string m_initialText;
};

namespace utf8 {
std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view text);
}  // namespace utf8

}  // namespace tess
