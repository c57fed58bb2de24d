/*
 * Builds trees of nodes from XML layouts. Text is parsed into a Doc, and Builder turns each
 * element into a Node with components, merging attributes from styles, the element itself and the
 * Use that brought it in. BuildUse opens another layout under a Context of its own, and FillSlot
 * puts the caller's children into it under the caller's Context. The folder, the theme and the
 * parsed files sit in one static State, so a folder or theme set later acts on the builds that
 * start after it. Bad input throws rather than returning a partial tree.
 */
#include "engine/scene/Layout.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/io/FileTime.h"
#include "engine/scene/Attributes.h"
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <fmt/format.h>
#include <fstream>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>

namespace tess {

namespace {

// A parsed file, kept with its text so that offsets turn into line numbers.
struct Doc {
    std::string name;  // as shown in messages
    std::filesystem::path path;
    std::string text;
    pugi::xml_document xml;
    std::set<std::string, std::less<>> params;  // every "{name}" the file refers to

    int LineOf(ptrdiff_t offset) const
    {
        if (offset < 0) return 1;
        auto end = text.begin() + std::min<ptrdiff_t>(offset, static_cast<ptrdiff_t>(text.size()));
        return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
    }
    std::string Where(const pugi::xml_node& n) const { return fmt::format("{}:{}", name, LineOf(n.offset_debug())); }
};

[[noreturn]] void Fail(const Doc& doc, const pugi::xml_node& at, const std::string& message)
{
    Throw(ErrorKind::Format, "Layout", fmt::format("{}: {}", doc.Where(at), message));
}

std::shared_ptr<Doc> ParseDoc(std::string text, std::string name, std::filesystem::path path)
{
    auto doc = std::make_shared<Doc>();
    doc->name = std::move(name);
    doc->path = std::move(path);
    doc->text = std::move(text);
    // load_buffer parses a copy of its own, so `text` stays as it was read, and the offsets
    // pugixml reports can be looked up in it by LineOf.
    auto result = doc->xml.load_buffer(doc->text.data(), doc->text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        Throw(ErrorKind::Format, "Layout",
              fmt::format("{}:{}: malformed XML: {}", doc->name, doc->LineOf(result.offset), result.description()));
    if (!doc->xml.document_element())
        Throw(ErrorKind::Format, "Layout", fmt::format("{}:1: no root element", doc->name));
    // Collects the names that BuildUse and Resolve treat as parameters. It scans the raw text, so
    // names in element text or XML comments count too. "{title}" is taken, "{a b}" is not. The
    // search goes on one past the opening brace rather than past the closing one, so "{{title}"
    // still yields "title", which is also how Resolve reads it.
    for (size_t open = doc->text.find('{'); open != std::string::npos; open = doc->text.find('{', open + 1)) {
        size_t close = doc->text.find('}', open);
        if (close == std::string::npos) break;
        std::string inner = doc->text.substr(open + 1, close - open - 1);
        if (!inner.empty() && std::all_of(inner.begin(), inner.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
            }))
            doc->params.insert(inner);
    }
    return doc;
}

std::shared_ptr<Doc> ReadDoc(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) Throw(ErrorKind::FileNotFound, "Layout", fmt::format("layout file \"{}\" not found", path.string()));
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseDoc(ss.str(), path.filename().string(), path);
}

struct State {
    std::filesystem::path folder = "content/layouts";
    Theme theme;
    std::map<std::filesystem::path, std::shared_ptr<Doc>> cache;
    // Every file below the folder, by its name, in order, as the last walk found them; and each
    // folder's time as it was then.
    std::optional<std::map<std::string, std::vector<std::filesystem::path>>> files;
    std::vector<std::pair<std::filesystem::path, std::filesystem::file_time_type>> folders;
    std::filesystem::file_time_type walkedAt;
};

State& Global()
{
    static State state;
    return state;
}

// The first, in order, of the files of that name below the folder: what a walk of it would find.
// The folder is walked once, and again whenever one of its folders has changed since (a file
// added, removed or renamed in it, a folder made), so that a file of the name added to a folder
// that sorts first is taken as a walk would take it. A folder changed within a moment of the walk
// may have changed after it, unseen: it is walked again until the change is older than the walk
// (a time ahead of a clock put back since says the same, as a change made now leaves another).
const std::filesystem::path* FirstFileNamed(const std::string& name)
{
    State& state = Global();
    auto current = [&] {
        if (!state.files) return false;
        auto clock = std::filesystem::file_time_type::clock::now();
        for (auto& [folder, time] : state.folders) {
            std::error_code ec;
            auto now = std::filesystem::last_write_time(folder, ec);
            // Three things call for a new walk: a folder whose time cannot be read, one whose time
            // differs from the noted one, and one whose time is too close to the walk to be relied
            // on.
            if (ec || now != time || !FileTimeSettled(time, state.walkedAt, clock)) return false;
        }
        return true;
    };
    if (!current()) {
        auto& files = state.files.emplace();
        state.folders.clear();
        // Taken before the walk starts, so that a change made while it runs does not pass for one
        // older than the walk.
        state.walkedAt = std::filesystem::file_time_type::clock::now();
        std::error_code ec;
        auto note = [&](const std::filesystem::path& folder) {
            std::error_code timeError;
            // A failed read is not reported here: `current` reads the time again on the next call,
            // and a failure there forces a new walk.
            state.folders.emplace_back(folder, std::filesystem::last_write_time(folder, timeError));
        };
        note(state.folder);
        // An error on opening or advancing ends the loop quietly with what was found so far. A
        // missing layouts folder thus gives an empty map, and the caller gets null.
        for (auto it = std::filesystem::recursive_directory_iterator(state.folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory()) note(it->path());
            if (it->is_regular_file()) files[it->path().filename().string()].push_back(it->path());
        }
        // Directory iteration has no fixed order. Sorting makes the same file win on every run
        // when several share a name.
        for (auto& [file, paths] : files) std::sort(paths.begin(), paths.end());
    }
    auto it = state.files->find(name);
    // The pointer leads into `state.files`, so it holds only until the next walk or
    // SetLayoutsFolder. Copy the path before calling anything that may look up another file.
    return it != state.files->end() ? &it->second.front() : nullptr;
}

std::shared_ptr<Doc> CachedDoc(const std::filesystem::path& path)
{
    // The canonical form is the key, so that "a/../b.xml" and "b.xml" share one parsed document.
    auto key = std::filesystem::weakly_canonical(path);
    auto& cache = Global().cache;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto doc = ReadDoc(path);
    // Stored only after ReadDoc has succeeded: a file that failed to parse is read afresh on the
    // next try. Once stored, an entry serves later loads without reading the file again, until
    // SetLayoutsFolder clears the cache.
    cache[key] = doc;
    return doc;
}

}  // namespace

// ---------------------------------------------------------------- theme

struct Theme::Style {
    std::string name;
    std::string forType;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::shared_ptr<Doc> doc;  // the theme file, for children and lines
    // A light handle into the XML tree that `doc` owns; it is valid only as long as that document
    // lives, which the shared pointer above ensures.
    pugi::xml_node element;
};

struct Theme::Data {
    std::map<std::string, std::string, std::less<>> values;
    std::map<std::string, Style, std::less<>> styles;
    std::shared_ptr<Doc> doc;
};

// m_data is set from the start, so Value and FindStyle use it without a null check. Moving from a
// Theme leaves it null, after which that object may only be assigned to or destroyed.
Theme::Theme() : m_data(std::make_shared<Data>()) {}
Theme::~Theme() = default;
Theme::Theme(Theme&&) noexcept = default;
Theme& Theme::operator=(Theme&&) noexcept = default;

Theme Theme::Load(const std::filesystem::path& file)
{
    auto doc = ReadDoc(file);
    // Parse goes over the text again and keeps no path. A Use among a style's children is
    // therefore not looked up beside the theme file.
    return Parse(doc->text, doc->name);
}

Theme Theme::Parse(std::string_view xml, std::string fileName)
{
    Theme theme;
    auto doc = ParseDoc(std::string(xml), std::move(fileName), {});
    theme.m_data->doc = doc;
    auto root = doc->xml.document_element();
    if (std::string_view(root.name()) != "Theme") Fail(*doc, root, fmt::format("<{}> is not <Theme>", root.name()));
    for (auto el : root.children()) {
        if (el.type() != pugi::node_element) continue;
        std::string_view tag = el.name();
        std::string name = el.attribute("name").value();
        if (name.empty()) Fail(*doc, el, fmt::format("<{}> needs a name", tag));
        if (tag == "Color" || tag == "Value" || tag == "Font") {
            if (!el.attribute("value")) Fail(*doc, el, fmt::format("<{} name=\"{}\"> needs a value", tag, name));
            std::string value = el.attribute("value").value();
            // A colour beginning with "$" names another theme value, which may stand further down
            // the file, so it cannot be checked yet. Its text is resolved when a layout uses it.
            if (tag == "Color" && value.empty() == false && value[0] != '$') {
                try {
                    ParseColor(value);
                } catch (const Error& e) {
                    Fail(*doc, el, e.Message());
                }
            }
            // Color, Value and Font entries share one set of names, and a later entry replaces an
            // earlier one of the same name, whatever its kind.
            theme.m_data->values[name] = value;
        } else if (tag == "Style") {
            Style style;
            style.name = name;
            style.doc = doc;
            style.element = el;
            // A style may build on others: `base="a b"` applies those first.
            for (auto& base : SplitList(el.attribute("base").value())) {
                // Only styles already stored are found, so a base must stand earlier in the file,
                // and styles cannot build on each other in a circle. What is taken over is
                // attributes: the base's child elements and its `for` stay with the base.
                auto it = theme.m_data->styles.find(base);
                if (it == theme.m_data->styles.end())
                    Fail(*doc, el, fmt::format("style \"{}\" builds on unknown style \"{}\"", name, base));
                style.attributes = it->second.attributes;
            }
            for (auto a : el.attributes()) {
                std::string an = a.name();
                if (an == "name" || an == "for" || an == "base") continue;
                // An attribute of the style's own replaces the inherited one in place, so each
                // name occurs once. With size="10,10" in the base and size="20,20" here, a single
                // size of "20,20" remains.
                auto same = std::find_if(style.attributes.begin(), style.attributes.end(),
                                         [&](auto& p) { return p.first == an; });
                if (same != style.attributes.end())
                    same->second = a.value();
                else
                    style.attributes.emplace_back(an, a.value());
            }
            style.forType = el.attribute("for").value();
            theme.m_data->styles[name] = std::move(style);
        } else {
            Fail(*doc, el, fmt::format("unknown theme entry <{}>", tag));
        }
    }
    return theme;
}

const std::string* Theme::Value(std::string_view name) const
{
    auto it = m_data->values.find(name);
    return it == m_data->values.end() ? nullptr : &it->second;
}

const Theme::Style* Theme::FindStyle(std::string_view name) const
{
    auto it = m_data->styles.find(name);
    return it == m_data->styles.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- building

namespace {

struct Attr {
    std::string name;
    std::string value;
    // Not owned. The document is kept alive by the Context of the file the attribute came from, or
    // by the theme's style, and both must outlast the build.
    const Doc* doc;
    pugi::xml_node at;
};

// Runs `f`, turning what it throws into an error naming the attribute's file and line.
template <class F> auto Guarded(const Attr& a, F&& f)
{
    try {
        return f();
    } catch (const Error& e) {
        // An Argument error becomes a Format error, since the bad argument came from the layout's
        // text; other kinds are kept so that callers can still tell them apart.
        Throw(e.Kind() == ErrorKind::Argument ? ErrorKind::Format : e.Kind(), "Layout",
              fmt::format("{}: {}=\"{}\": {}", a.doc->Where(a.at), a.name, a.value, e.Message()));
    } catch (const std::exception& e) {
        Throw(ErrorKind::Format, "Layout",
              fmt::format("{}: {}=\"{}\": {}", a.doc->Where(a.at), a.name, a.value, e.what()));
    }
}

struct Context;

// Children of a Use, waiting for their slots.
struct SlotContent {
    std::vector<pugi::xml_node> nodes;
    // The Context of the element holding the Use, not of the used layout. It lives on the stack of
    // the calls above BuildUse, so it is valid while the slots are being filled.
    const Context* ctx;
    bool used = false;
};

struct Context {
    std::shared_ptr<Doc> doc;
    std::map<std::string, std::string> params;
    // Points at a map local to BuildUse. It is null for a layout loaded by itself and for the
    // children of a style, whose slots therefore stay empty.
    std::map<std::string, SlotContent>* slots = nullptr;  // by slot name; "" for the unnamed one
    // Canonical paths of the layouts being built, outermost first. BuildUse looks here to stop a
    // layout from containing itself.
    std::vector<std::filesystem::path> useStack;
};

class Builder {
public:
    // A reference to the shared theme, not a copy. The theme must not be replaced while a build
    // runs, because BuildElement holds pointers to its styles.
    const Theme& theme = Global().theme;

    // Puts in parameters first and theme values second, so a "$name" inside a parameter's text is
    // replaced as well. With title given as "Hi", "{title}!" becomes "Hi!". Braces around anything
    // that is not one of the document's parameter names stay as plain text, as does a brace that
    // is not closed.
    std::string Resolve(const std::string& raw, const Context& ctx, const Doc& doc, const pugi::xml_node& at)
    {
        std::string v;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '{') {
                size_t close = raw.find('}', i);
                std::string name = close == std::string::npos ? "" : raw.substr(i + 1, close - i - 1);
                if (!name.empty() && doc.params.count(name)) {
                    auto it = ctx.params.find(name);
                    if (it == ctx.params.end()) Fail(doc, at, fmt::format("parameter \"{}\" was not given", name));
                    v += it->second;
                    // Continues after the closing brace. The parameter's text has been appended as
                    // it is and is not searched for braces again.
                    i = close;
                    continue;
                }
            }
            v += raw[i];
        }
        return ThemeValue(v, doc, at);
    }

    // Replaces each "$name" with its theme value (which may name others); "$$" is a dollar sign.
    std::string ThemeValue(const std::string& v, const Doc& doc, const pugi::xml_node& at, int depth = 0)
    {
        if (v.find('$') == std::string::npos) return v;
        // Catches circles by depth: with a="$b" and b="$a", each step goes one level deeper until
        // level 17 fails. A chain of distinct values that long fails in the same way.
        if (depth > 16) Fail(doc, at, fmt::format("theme value \"{}\" refers to itself", v));
        std::string out;
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i] != '$') {
                out += v[i];
                continue;
            }
            if (i + 1 < v.size() && v[i + 1] == '$') {
                out += '$';
                ++i;
                continue;
            }
            // The name runs as far as letters, digits and underscores do: "$gap,5" looks up "gap"
            // and then copies ",5". A dollar sign with no name after it fails as an unknown value,
            // so a literal one has to be doubled.
            size_t j = i + 1;
            while (j < v.size() && (std::isalnum(static_cast<unsigned char>(v[j])) || v[j] == '_')) ++j;
            std::string name = v.substr(i + 1, j - i - 1);
            const std::string* found = name.empty() ? nullptr : theme.Value(name);
            if (!found) Fail(doc, at, fmt::format("unknown theme value \"${}\"", name));
            out += ThemeValue(*found, doc, at, depth + 1);
            // `j` is the first character after the name; stepping back one lets the loop's
            // increment land on it.
            i = j - 1;
        }
        return out;
    }

    // Makes the node for one element, with its components and its whole subtree, and returns it
    // detached for the caller to add. `extra` holds the attributes a Use passes to the root of its
    // layout. Components have to exist before attributes are applied, because an attribute is
    // offered to them and is an error if none takes it.
    std::unique_ptr<Node> BuildElement(const pugi::xml_node& el, const Context& ctx,
                                       const std::vector<Attr>& extra = {})
    {
        const Doc& doc = *ctx.doc;
        std::string tag = el.name();
        if (tag == "Use") return BuildUse(el, ctx, extra);
        if (tag == "Slot" || tag == "Template") Fail(doc, el, fmt::format("<{}> must be inside an element", tag));

        // Attributes: styles first, then the element's own, then those a Use passes to its root.
        std::vector<Attr> attrs;
        std::vector<const Theme::Style*> styles;
        // Keeps one entry per name: a later source replaces the earlier value together with its
        // document and element, so that an error points to the place the winning value came from.
        auto put = [&](Attr a) {
            auto same = std::find_if(attrs.begin(), attrs.end(), [&](auto& x) { return x.name == a.name; });
            if (same != attrs.end())
                *same = std::move(a);
            else
                attrs.push_back(std::move(a));
        };
        std::string styleList;
        for (auto& a : extra)
            if (a.name == "style") styleList = a.value;
        // A style list passed by a Use replaces the element's own list rather than adding to it;
        // an empty one counts as not given.
        if (styleList.empty()) styleList = Resolve(el.attribute("style").value(), ctx, doc, el);
        for (auto& name : SplitList(styleList)) {
            const Theme::Style* style = theme.FindStyle(name);
            if (!style) Fail(doc, el, fmt::format("unknown style \"{}\"", name));
            // The style's `for` may match either the tag or the element's class as written, so a
            // style for a component type also fits a <Node> with that class.
            if (!style->forType.empty() && style->forType != tag && style->forType != el.attribute("class").value())
                Fail(doc, el, fmt::format("style \"{}\" is for <{}>, not <{}>", name, style->forType, tag));
            styles.push_back(style);
            // Values of a style get theme values only, not parameters: braces in a style attribute
            // stay as text. With several styles in the list, a later one wins over an earlier one.
            for (auto& [n, v] : style->attributes)
                put({n, ThemeValue(v, *style->doc, style->element), style->doc.get(), style->element});
        }
        for (auto a : el.attributes()) {
            if (std::string_view(a.name()) == "style") continue;
            put({a.name(), Resolve(a.value(), ctx, doc, el), &doc, el});
        }
        for (auto& a : extra)
            if (a.name != "style") put(a);

        auto node = std::make_unique<Node>(tag);
        // The main component and any added ones.
        std::vector<std::pair<std::string, const Attr*>> types;
        // For <Node> and <Layout> the tag names no component; any other tag is itself the
        // component type. A `class` attribute overrides either, and an empty one leaves the node
        // without a main component.
        std::string mainType = tag == "Node" || tag == "Layout" ? "" : tag;
        for (auto& a : attrs)
            if (a.name == "class") mainType = a.value;
        if (!mainType.empty()) types.emplace_back(mainType, nullptr);
        // `attrs` holds one entry per name, so an element's `add` replaces the one from its style
        // and the two lists are not joined.
        for (auto& a : attrs)
            if (a.name == "add")
                for (auto& t : SplitList(a.value)) types.emplace_back(t, &a);
        for (auto& [type, from] : types) {
            auto c = ComponentRegistry::Create(type);
            if (!c) {
                // A component from `add` is reported where that attribute stands, perhaps in the
                // theme file; the main one is reported at the element.
                const Doc& d = from ? *from->doc : doc;
                Fail(d, from ? from->at : el, fmt::format("unknown component \"{}\"", type));
            }
            node->AddComponent(std::move(c));
        }

        ApplyNodeAttributes(*node, attrs, tag);
        ApplyComponentAttributes(*node, attrs, tag);

        // Parsed before the children are built, so a bad value fails early; the node is switched
        // off only once its subtree is complete.
        bool active = true;
        for (auto& a : attrs)
            if (a.name == "active") active = Guarded(a, [&] { return ParseBool(a.value); });

        // Children from the styles come before the element's own, in the order the styles are
        // listed. They are built in the theme's document, so their lines refer to the theme file.
        for (auto* style : styles) BuildChildren(*node, style->element, StyleContext(*style, ctx));
        BuildChildren(*node, el, ctx);
        if (!active) node->SetActive(false);
        return node;
    }

    // Leaves out the caller's parameters and slots, so a style's children mean the same wherever
    // the style is used. The stack of layouts is passed on, so that a Use inside a style is still
    // checked for circles.
    Context StyleContext(const Theme::Style& style, const Context& ctx)
    {
        Context c;
        c.doc = style.doc;
        c.useStack = ctx.useStack;
        return c;
    }

    // Adds children in document order, skipping text and comments. A Slot puts its content at its
    // own position among the siblings, and the elements inside a Template become inactive children
    // of the parent, with no node for the Template itself.
    void BuildChildren(Node& parent, const pugi::xml_node& el, const Context& ctx)
    {
        for (auto child : el.children()) {
            if (child.type() != pugi::node_element) continue;
            std::string_view tag = child.name();
            if (tag == "Slot") {
                FillSlot(parent, child, ctx);
            } else if (tag == "Template") {
                for (auto t : child.children()) {
                    if (t.type() != pugi::node_element) continue;
                    Node* made = parent.AddChild(BuildElement(t, ctx));
                    made->SetActive(false);
                }
            } else {
                parent.AddChild(BuildElement(child, ctx));
            }
        }
    }

    void FillSlot(Node& parent, const pugi::xml_node& slot, const Context& ctx)
    {
        std::string name = slot.attribute("name").value();
        if (!ctx.slots) return;  // a layout loaded by itself: its slots stay empty
        auto it = ctx.slots->find(name);
        // A slot that the Use gave nothing for stays empty without an error; the opposite case,
        // content without a slot, is reported by BuildUse.
        if (it == ctx.slots->end()) return;
        it->second.used = true;
        // The entries are handles to XML, not finished nodes, so a layout that has the same slot
        // twice gets a separate copy of the content in each.
        for (auto& n : it->second.nodes) {
            if (std::string_view(n.name()) == "Template") {
                for (auto t : n.children())
                    if (t.type() == pugi::node_element)
                        parent.AddChild(BuildElement(t, *it->second.ctx))->SetActive(false);
                continue;
            }
            // Built with the Context of the Use's caller: parameters, slots and line numbers are
            // those of the file in which the child was written.
            parent.AddChild(BuildElement(n, *it->second.ctx));
        }
    }

    std::filesystem::path FindLayout(const std::string& name, const Context& ctx, const pugi::xml_node& at)
    {
        std::filesystem::path p(name);
        std::vector<std::filesystem::path> tries;
        // For a document without a path this stays empty, and the first try below is then relative
        // to the working directory.
        std::filesystem::path here = ctx.doc->path.empty() ? std::filesystem::path() : ctx.doc->path.parent_path();
        if (p.has_extension() || name.find('/') != std::string::npos) {
            // Returned without a check: if the file is missing, reading it fails in BuildUse,
            // which adds the position of the Use.
            if (p.is_absolute()) return p;
            tries.push_back(here / p);
            tries.push_back(Global().folder / p);
        } else {
            // From content/layouts/ui/Menu.xml, "Button" is tried as
            // content/layouts/ui/Button.xml, then as content/layouts/Button.xml, and last as the
            // first Button.xml in any subfolder. A file next to the user thus hides a shared one
            // of the same name.
            tries.push_back(here / (name + ".xml"));
            tries.push_back(Global().folder / (name + ".xml"));
        }
        for (auto& t : tries)
            if (std::filesystem::is_regular_file(t)) return t;
        // Shared layouts may sit in any subfolder of the layouts folder.
        std::string file = p.has_extension() ? p.filename().string() : name + ".xml";
        const std::filesystem::path* found = FirstFileNamed(file);
        if (!found) Fail(*ctx.doc, at, fmt::format("no layout \"{}\"", name));
        return *found;
    }

    // Builds the root of another layout in place of the <Use> element, which gets no node of its
    // own. Whatever is written on or inside the Use is split three ways: parameters, attributes
    // for that root, and children for its slots.
    std::unique_ptr<Node> BuildUse(const pugi::xml_node& el, const Context& ctx, const std::vector<Attr>& extra)
    {
        const Doc& doc = *ctx.doc;
        std::string layout = Resolve(el.attribute("layout").value(), ctx, doc, el);
        if (layout.empty()) Fail(doc, el, "<Use> needs a layout");
        auto path = FindLayout(layout, ctx, el);
        auto canonical = std::filesystem::weakly_canonical(path);
        // If A uses B and B uses A, the stack holds A and B when A comes up again, and the build
        // fails here instead of recursing forever. Using one layout twice side by side is fine,
        // since each Use extends its own copy of the stack.
        if (std::find(ctx.useStack.begin(), ctx.useStack.end(), canonical) != ctx.useStack.end())
            Fail(doc, el, fmt::format("layout \"{}\" uses itself", layout));
        std::shared_ptr<Doc> sub;
        try {
            sub = CachedDoc(path);
        } catch (const Error& e) {
            // The message already names a position in the used file if it did not parse; this puts
            // the place of the Use in front of it.
            Throw(e.Kind(), "Layout", fmt::format("{}: {}", doc.Where(el), e.Message()));
        }

        Context inner;
        inner.doc = sub;
        inner.useStack = ctx.useStack;
        inner.useStack.push_back(canonical);
        std::vector<Attr> rootAttrs;
        for (auto a : el.attributes()) {
            std::string name = a.name();
            if (name == "layout") continue;
            // Resolved in the caller's Context, because the names in it belong to the caller's
            // file and mean nothing in the used one.
            std::string value = Resolve(a.value(), ctx, doc, el);
            // A name the used layout refers to in braces becomes a parameter, and the others go to
            // its root. If Button.xml contains "{text}", then text="OK" fills that in, while
            // size="90,30" sets the size of the root.
            if (sub->params.count(name))
                inner.params[name] = value;
            else
                rootAttrs.push_back({name, value, &doc, el});
        }
        // Present when this Use is itself the root of a used layout. They are appended last, so
        // the outermost Use wins over the inner ones.
        for (auto& a : extra) rootAttrs.push_back(a);

        std::map<std::string, SlotContent> slots;
        for (auto child : el.children()) {
            if (child.type() != pugi::node_element) continue;
            // Children without a `slot` attribute are gathered under the empty name, which is what
            // a <Slot/> without a name looks up.
            std::string slot = child.attribute("slot").value();
            auto& content = slots[slot];
            content.ctx = &ctx;
            content.nodes.push_back(child);
        }
        inner.slots = &slots;
        auto node = BuildElement(sub->xml.document_element(), inner, rootAttrs);
        // Checked only after the build, once it is known which slots were reached. Content with no
        // place to go is an error, so that a misspelt slot name does not make children vanish.
        for (auto& [name, content] : slots)
            if (!content.used)
                Fail(doc, content.nodes.front(),
                     name.empty() ? fmt::format("layout \"{}\" has no <Slot/> for these children", layout)
                                  : fmt::format("layout \"{}\" has no slot \"{}\"", layout, name));
        return node;
    }

    static bool IsNodeAttribute(std::string_view n)
    {
        // Names that ApplyComponentAttributes must pass over because they are handled elsewhere. A
        // new node attribute has to be listed here as well as read in ApplyNodeAttributes, or it
        // would be offered to components and fail as unknown. The whole name is compared, so
        // "Image.size" still reaches the component.
        static const std::set<std::string_view> names = {
            "name",      "tag",       "active",   "anchor", "anchorMin", "anchorMax", "pivot", "pos",  "size",
            "offsetMin", "offsetMax", "rotation", "scale",  "class",     "add",       "slot",  "style"};
        return names.count(n) > 0;
    }

    // Applies attributes in the fixed order of this code, not the order in the XML. The anchor
    // preset goes first, so anchorMin or anchorMax can change one corner of it, and the offsets
    // are set after pivot, size and position.
    void ApplyNodeAttributes(Node& node, const std::vector<Attr>& attrs, const std::string& tag)
    {
        RectTransform& r = node.EditRect();
        auto find = [&](std::string_view name) -> const Attr* {
            for (auto& a : attrs)
                if (a.name == name) return &a;
            return nullptr;
        };
        if (auto* a = find("name")) node.SetName(a->value);
        if (auto* a = find("tag")) node.SetTag(a->value);
        if (auto* a = find("anchor")) Guarded(*a, [&] { return ApplyAnchor(r, a->value, find("size") != nullptr); });
        if (auto* a = find("anchorMin")) r.anchorMin = Guarded(*a, [&] { return ParseVec2(a->value); });
        if (auto* a = find("anchorMax")) r.anchorMax = Guarded(*a, [&] { return ParseVec2(a->value); });
        if (auto* a = find("pivot")) r.pivot = Guarded(*a, [&] { return ParseVec2(a->value); });
        if (auto* a = find("size")) r.sizeDelta = Guarded(*a, [&] { return ParseVec2(a->value); });
        if (auto* a = find("pos")) r.anchoredPosition = Guarded(*a, [&] { return ParseVec2(a->value); });
        if (auto* a = find("offsetMin")) {
            glm::vec2 v = Guarded(*a, [&] { return ParseVec2(a->value); });
            r.SetOffsetMin(v);
        }
        if (auto* a = find("offsetMax")) {
            glm::vec2 v = Guarded(*a, [&] { return ParseVec2(a->value); });
            r.SetOffsetMax(v);
        }
        if (auto* a = find("rotation")) r.rotation = Guarded(*a, [&] { return ParseFloat(a->value); });
        if (auto* a = find("scale")) r.scale = Guarded(*a, [&] { return ParseVec2(a->value); });
    }

    static bool ApplyAnchor(RectTransform& r, const std::string& value, bool sizeGiven)
    {
        struct Preset {
            std::string_view name;
            glm::vec2 min, max;
        };
        // Each preset gives the lower and upper anchor as fractions of the parent, with x growing
        // to the right and y growing upwards: "top" has y = 1.
        static const Preset presets[] = {
            {"stretch", {0, 0}, {1, 1}},      {"center", {.5f, .5f}, {.5f, .5f}}, {"top", {.5f, 1}, {.5f, 1}},
            {"bottom", {.5f, 0}, {.5f, 0}},   {"left", {0, .5f}, {0, .5f}},       {"right", {1, .5f}, {1, .5f}},
            {"topLeft", {0, 1}, {0, 1}},      {"topRight", {1, 1}, {1, 1}},       {"bottomLeft", {0, 0}, {0, 0}},
            {"bottomRight", {1, 0}, {1, 0}},  {"stretchTop", {0, 1}, {1, 1}},     {"stretchBottom", {0, 0}, {1, 0}},
            {"stretchLeft", {0, 0}, {0, 1}},  {"stretchRight", {1, 0}, {1, 1}},   {"stretchH", {0, .5f}, {1, .5f}},
            {"stretchV", {.5f, 0}, {.5f, 1}},
        };
        for (auto& p : presets) {
            if (p.name != value) continue;
            r.anchorMin = p.min;
            r.anchorMax = p.max;
            // A stretched axis starts flush with the parent.
            if (!sizeGiven) {
                // An axis is stretched when its two anchors differ. "stretchTop" runs from (0,1)
                // to (1,1), so the width delta becomes 0 and the height is kept.
                if (p.min.x != p.max.x) r.sizeDelta.x = 0;
                if (p.min.y != p.max.y) r.sizeDelta.y = 0;
            }
            return true;
        }
        glm::vec4 v;
        // ParseVec4's own message would speak of four numbers only; this one names both accepted
        // forms, and Guarded adds the position.
        try {
            v = ParseVec4(value);
        } catch (const Error&) {
            Throw(ErrorKind::Format, "Layout",
                  "not an anchor preset (stretch, center, top, topLeft, stretchTop, ...) "
                  "or \"minX,minY,maxX,maxY\"");
        }
        // Unlike a preset, explicit numbers leave sizeDelta alone: "0,0,1,1" sets the same anchors
        // as "stretch" but does not clear the size.
        r.anchorMin = {v.x, v.y};
        r.anchorMax = {v.z, v.w};
        return true;
    }

    // Offers each remaining attribute to the node's components. A plain name goes to them in turn
    // until one takes it. A name with a dot is cut at the first dot, so "Image.color" offers
    // "color" to the first component of type Image and to no other. An attribute nobody takes is
    // an error.
    void ApplyComponentAttributes(Node& node, const std::vector<Attr>& attrs, const std::string& tag)
    {
        for (auto& a : attrs) {
            if (IsNodeAttribute(a.name)) continue;
            bool taken = false;
            size_t dot = a.name.find('.');
            if (dot != std::string::npos) {
                std::string type = a.name.substr(0, dot), name = a.name.substr(dot + 1);
                for (auto& c : node.Components()) {
                    if (c->TypeName() != type) continue;
                    taken = Guarded(a, [&] { return c->SetAttribute(name, a.value); });
                    // Recorded under the name without its type prefix, which is the name
                    // SetAttribute accepted, and with parameters and theme values already filled
                    // in.
                    if (taken) Record(*c, name, a.value);
                    break;
                }
            } else {
                for (auto& c : node.Components()) {
                    taken = Guarded(a, [&] { return c->SetAttribute(a.name, a.value); });
                    if (taken) {
                        Record(*c, a.name, a.value);
                        break;
                    }
                }
            }
            if (!taken) Fail(*a.doc, a.at, fmt::format("unknown attribute \"{}\" on <{}>", a.name, tag));
        }
    }

    static void Record(Component& c, const std::string& name, const std::string& value)
    {
        // Goes through Layout because Component names Layout as a friend, while Builder has no
        // access to its private list.
        Layout::RecordAttribute(c, name, value);
    }
};

}  // namespace

void Layout::RecordAttribute(Component& c, const std::string& name, const std::string& value)
{
    c.m_layoutAttributes.emplace_back(name, value);
}

// ---------------------------------------------------------------- Layout

void Layout::SetLayoutsFolder(std::filesystem::path folder)
{
    Global().folder = std::move(folder);
    // Both the parsed documents and the file list belong to the old folder. A document still in
    // use lives on through its shared pointers. The theme is left as it is.
    Global().cache.clear();
    Global().files.reset();
}

const std::filesystem::path& Layout::LayoutsFolder() { return Global().folder; }

// Theme values are filled in while a layout is built, so nodes that already exist keep the values
// they were given.
void Layout::SetTheme(Theme theme) { Global().theme = std::move(theme); }

void Layout::LoadDefaultTheme()
{
    auto path = Global().folder / "Theme.xml";
    // Without the file the current theme stays, and a theme that fails to load throws before
    // SetTheme is reached, so the current one is kept then too.
    if (std::filesystem::is_regular_file(path)) SetTheme(Theme::Load(path));
}

std::unique_ptr<Node> Layout::Load(const std::filesystem::path& file, const std::map<std::string, std::string>& params)
{
    std::filesystem::path path = file;
    // The path as given comes first, then the same path below the layouts folder, where "Menu"
    // becomes content/layouts/Menu.xml by default. If neither exists, `path` is still the given
    // one, and CachedDoc throws an error naming it. Other subfolders are not searched here.
    if (!std::filesystem::is_regular_file(path)) {
        auto inFolder = Global().folder / file;
        if (!file.has_extension()) inFolder += ".xml";
        if (std::filesystem::is_regular_file(inFolder)) path = inFolder;
    }
    auto doc = CachedDoc(path);
    Context ctx;
    ctx.doc = doc;
    ctx.params = params;
    // The file itself starts the stack, so that a Use of it anywhere below is recognised as a
    // circle.
    ctx.useStack.push_back(std::filesystem::weakly_canonical(path));
    Builder b;
    return b.BuildElement(doc->xml.document_element(), ctx);
}

std::unique_ptr<Node> Layout::Parse(std::string_view xml, std::string fileName,
                                    const std::map<std::string, std::string>& params)
{
    Context ctx;
    // The document has no path, so it is not cached and puts nothing on the stack of layouts.
    ctx.doc = ParseDoc(std::string(xml), std::move(fileName), {});
    ctx.params = params;
    Builder b;
    return b.BuildElement(ctx.doc->xml.document_element(), ctx);
}

Node* Layout::Instantiate(Node& parent, const std::filesystem::path& file,
                          const std::map<std::string, std::string>& params)
{
    // Load finishes before AddChild is called, so a layout that fails leaves the parent unchanged.
    return parent.AddChild(Load(file, params));
}

}  // namespace tess
