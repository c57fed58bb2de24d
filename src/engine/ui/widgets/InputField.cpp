/*
 * Edits a text held as one code point per element and mirrors it as UTF-8. Edits work on m_chars
 * and the caret; m_text is rebuilt from them, so a successful edit ends in Changed, which encodes,
 * shows and then notifies. Typed and pasted characters come in through Insert, text set by code
 * through Filter, and both ask CheckType. Focus follows the event system's selection, which calls
 * back OnSelect and OnDeselect; typed text, compositions and keys are ignored while the field has
 * no focus.
 */
#include "engine/ui/widgets/InputField.h"

#include "engine/app/Clipboard.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/EventSystem.h"
#include "engine/ui/widgets/WidgetAttributes.h"

#include <SDL.h>
#include <algorithm>

namespace tess {

namespace utf8 {

std::u32string Decode(std::string_view s)
{
    // Anything that is not well-formed becomes one replacement character a byte, never a crash.
    constexpr char32_t kReplacement = 0xFFFD;
    // Indexed by the number of continuation bytes: the smallest value that needs that length. C0
    // 80 would decode to 0 from two bytes, below 0x80, and is refused.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The leading bits tell how many continuation bytes follow; a stray continuation byte or
        // an invalid lead byte gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
        // Masks off the length bits of the lead byte; each step of the loop then adds six bits, so
        // E2 82 AC gives 0x2, 0x82 and finally 0x20AC.
        char32_t c = ok ? (extra == 0 ? b : b & (0x3F >> extra)) : 0;
        for (int k = 1; ok && k <= extra; ++k) {
            auto cont = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            ok = (cont & 0xC0) == 0x80;
            c = (c << 6) | (cont & 0x3F);
        }
        // Overlong forms, surrogates and values past the last plane are not characters either.
        if (!ok || c < kMinimum[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// The length follows from the value, with six bits in each continuation byte. Values are not
// checked here, so surrogates and anything above 0x10FFFF must be kept out before the call.
std::string Encode(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace utf8

namespace {

constexpr char32_t kPasswordDot = U'\u2022';

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Letters of any script: everything above ASCII that is not punctuation or a symbol block we know.
bool IsLetter(char32_t c)
{
    return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000) || (c >= 0x3040 && c < 0xFE00);
}

void TextInputOn(bool on)
{
    // Without SDL's video subsystem, as in a run with no window, there is no text input to switch.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace

// Returns the character to store, or 0. The text may already hold characters after the index, so
// the marks allowed once ('-', '.', '@') are searched for in the whole text, not just before the
// index.
char32_t InputField::CheckType(const std::u32string& text, int index, char32_t c) const
{
    // A carriage return is stored as a newline, and both are refused in a one-line field.
    if (c == '\n' || c == '\r') return multiLine ? U'\n' : 0;
    if (c < 0x20 || c == 0x7F) return 0;
    auto has = [&](char32_t x) { return text.find(x) != std::u32string::npos; };
    switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password: return c;
    case ContentType::Integer:
        if (IsDigit(c)) return c;
        return c == '-' && index == 0 && !has('-') ? c : 0;
    case ContentType::Decimal:
        if (IsDigit(c)) return c;
        if (c == '-' && index == 0 && !has('-')) return c;
        return c == '.' && !has('.') ? c : 0;
    case ContentType::Alphanumeric: return IsDigit(c) || IsAsciiLetter(c) ? c : 0;
    case ContentType::Name:
        if (IsLetter(c)) return c;
        if (c == ' ' || c == '\'' || c == '-') {
            // Not first, and not twice in a row.
            if (index == 0) return 0;
            char32_t before = text[static_cast<size_t>(index) - 1];
            return before == ' ' || before == '\'' || before == '-' ? 0 : c;
        }
        return 0;
    case ContentType::Email: {
        static const std::u32string kAllowed = U"!#$%&'*+-/=?^_`{|}~.";
        if (IsDigit(c) || IsAsciiLetter(c) || kAllowed.find(c) != std::u32string::npos) return c;
        return c == '@' && !has('@') ? c : 0;
    }
    }
    return 0;
}

// Checks each character against what was accepted so far, so refused ones do not count towards the
// limit: as Integer, "-12-3" becomes "-123". The validator is not asked here.
std::u32string InputField::Filter(const std::u32string& text) const
{
    std::u32string out;
    for (char32_t c : text) {
        if (characterLimit > 0 && static_cast<int>(out.size()) >= characterLimit) break;
        if (char32_t k = CheckType(out, static_cast<int>(out.size()), c)) out.push_back(k);
    }
    return out;
}

void InputField::SetTextWithoutNotify(const std::string& text)
{
    std::u32string chars = Filter(utf8::Decode(text));
    m_chars = std::move(chars);
    m_text = utf8::Encode(m_chars);
    m_caret = static_cast<int>(m_chars.size());
    Show();
}

void InputField::SetText(const std::string& text)
{
    std::string before = m_text;
    SetTextWithoutNotify(text);
    // Compared after filtering: setting "12a" on an Integer field that holds "12" raises nothing.
    if (m_text != before) onValueChanged(m_text);
}

// Changes m_chars and the caret but not m_text, so a caller that gets true must call Changed. Each
// accepted character moves the caret, so the next one is checked and placed behind it; a refused
// one is skipped and the rest can still go in.
bool InputField::Insert(const std::u32string& typed)
{
    bool changed = false;
    for (char32_t c : typed) {
        if (characterLimit > 0 && static_cast<int>(m_chars.size()) >= characterLimit) break;
        char32_t k = CheckType(m_chars, m_caret, c);
        if (k && validator) k = validator(m_chars, m_caret, k);
        if (!k) continue;
        m_chars.insert(m_chars.begin() + m_caret, k);
        ++m_caret;
        changed = true;
    }
    return changed;
}

void InputField::Changed()
{
    // Encoded first, because Show and the listeners read m_text.
    m_text = utf8::Encode(m_chars);
    Show();
    onValueChanged(m_text);
}

std::string InputField::DisplayText() const
{
    if (contentType == ContentType::Password) return utf8::Encode(std::u32string(m_chars.size(), kPasswordDot));
    if (m_composition.empty()) return m_text;
    std::u32string shown = m_chars;
    std::u32string comp = utf8::Decode(m_composition);
    // The composition is shown at the caret but does not enter m_chars: "ab" with the caret at 1
    // and "x" composing shows "axb".
    shown.insert(static_cast<size_t>(m_caret), comp);
    return utf8::Encode(shown);
}

void InputField::Show()
{
    std::string shown = DisplayText();
    if (auto* t = m_textComponent.Get()) t->SetText(shown);
    if (Node* p = m_placeholder.Get()) {
        bool empty = shown.empty();
        if (p->ActiveSelf() != empty) p->SetActive(empty);
    }
}

void InputField::Focus()
{
    if (m_focused || !interactable) return;
    if (auto* es = EventSystem::Current(); es && es->Selected() != &GetNode()) {
        es->SetSelected(&GetNode());  // sends OnSelect
        // If the selection has already focused the field through OnSelect, nothing is left to do.
        // The direct call below serves a run with no event system, or a node that is selected but
        // not focused.
        if (m_focused) return;
    }
    OnSelect();
}

void InputField::Unfocus()
{
    if (!m_focused) return;
    if (auto* es = EventSystem::Current(); es && es->Selected() == &GetNode()) {
        es->SetSelected(nullptr);  // sends OnDeselect
        if (!m_focused) return;
    }
    OnDeselect();
}

void InputField::OnPointerClick(PointerEventData& e)
{
    e.Use();
    if (!interactable || !CanvasGroup::IsInteractable(GetNode())) return;
    Focus();
}

void InputField::OnSelect()
{
    if (m_focused || !interactable) return;
    m_focused = true;
    m_caret = static_cast<int>(m_chars.size());
    TextInputOn(true);
}

void InputField::OnDeselect()
{
    if (!m_focused) return;
    // Cleared before the listeners run, so an Unfocus called from onEndEdit returns at once
    // instead of raising it again.
    m_focused = false;
    m_composition.clear();
    TextInputOn(false);
    Show();
    onEndEdit(m_text);
}

void InputField::OnTextInput(const std::string& text)
{
    if (!m_focused) return;
    // The committed text takes the composition's place. If none of it is accepted, Show is still
    // needed to take the composition off the screen.
    m_composition.clear();
    if (Insert(utf8::Decode(text)))
        Changed();
    else
        Show();
}

void InputField::OnTextEditing(const std::string& composition, int cursor)
{
    if (!m_focused) return;
    if (composition == m_composition && cursor == m_compositionCursor) return;
    m_composition = composition;
    m_compositionCursor = cursor;
    Show();
}

void InputField::OnKey(const KeyEvent& key)
{
    if (!m_focused) return;
    // While the input method composes, its own keys are its business.
    if (!m_composition.empty()) return;
    int size = static_cast<int>(m_chars.size());
    switch (key.key) {
    case Key::Backspace:
        if (m_caret > 0) {
            m_chars.erase(static_cast<size_t>(--m_caret), 1);
            Changed();
        }
        break;
    case Key::Delete:
        if (m_caret < size) {
            m_chars.erase(static_cast<size_t>(m_caret), 1);
            Changed();
        }
        break;
    case Key::Left: m_caret = std::max(0, m_caret - 1); break;
    case Key::Right: m_caret = std::min(size, m_caret + 1); break;
    case Key::Home: m_caret = 0; break;
    case Key::End: m_caret = size; break;
    case Key::Enter:
        if (multiLine && !key.ctrl) {
            if (Insert(U"\n")) Changed();
            break;
        }
        // onSubmit comes before onEndEdit, which Unfocus raises. In a multi-line field Ctrl+Enter
        // leads here.
        onSubmit(m_text);
        Unfocus();
        break;
    case Key::V:
        if (key.ctrl) {
            // Pasted text passes the same checks and limit as typed text, character by character.
            std::string pasted = Clipboard::GetText();
            if (!pasted.empty() && Insert(utf8::Decode(pasted))) Changed();
        }
        break;
    case Key::C:
        // A password is never copied out.
        if (key.ctrl && contentType != ContentType::Password) Clipboard::SetText(m_text);
        break;
    default: break;
    }
}

void InputField::SetTextComponent(Text* text)
{
    m_textComponent = text;
    if (text) text->SetRichText(false);  // what the player types is shown as typed, never as tags
    Show();
}

void InputField::OnCreate()
{
    // A text or placeholder already set in code wins over the one found by name.
    if (!m_textComponent)
        if (Node* n = GetNode().FindDeep(m_textName)) SetTextComponent(n->GetComponent<Text>());
    if (!m_placeholder) m_placeholder = GetNode().FindDeep(m_placeholderName);
    if (!m_initialText.empty()) SetTextWithoutNotify(m_initialText);
    Show();
}

// Losing focus here stops the text input and raises onEndEdit for a field disabled in mid-edit.
void InputField::OnDisable() { Unfocus(); }

bool InputField::SetAttribute(const std::string& name, const std::string& value)
{
    // The text waits until OnCreate, when contentType and characterLimit are known, so the order
    // of the attributes does not matter.
    if (name == "text")
        m_initialText = value;
    else if (name == "contentType")
        contentType = attr::Enum<ContentType>(
            name, value, {"Standard", "Integer", "Decimal", "Alphanumeric", "Name", "Email", "Password"});
    else if (name == "characterLimit")
        characterLimit = std::max(0, attr::Int(name, value));
    else if (name == "multiLine")
        multiLine = attr::Bool(name, value);
    else if (name == "interactable")
        interactable = attr::Bool(name, value);
    else if (name == "textComponent")
        m_textName = value;
    else if (name == "placeholder")
        m_placeholderName = value;
    else
        return false;
    return true;
}

void InputField::CopyFrom(const Component& other)
{
    auto* o = dynamic_cast<const InputField*>(&other);
    if (!o) return;
    contentType = o->contentType;
    multiLine = o->multiLine;
    interactable = o->interactable;
    characterLimit = o->characterLimit;
    validator = o->validator;
    m_textName = o->m_textName;
    m_placeholderName = o->m_placeholderName;
    // Text the source holds now goes along with the copy, and is filtered again in the copy's
    // OnCreate.
    m_initialText = o->m_text.empty() ? o->m_initialText : o->m_text;
}

}  // namespace tess
