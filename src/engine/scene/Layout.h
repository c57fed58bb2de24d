// Builds node trees from XML layouts, styled by a theme.
//
//   <Image name="Card" style="card" anchor="stretch" offsetMin="48,48" offsetMax="-48,-48" add="Mask">
//     <Text name="Title" font="$title" color="$ink" text="@ExitTitle"/>
//     <Use layout="Dialog" title="@ExitTitle"> <Button name="Stay"/> </Use>
//   </Image>
//
// An element is a node. Its tag names its main component (`Node` for none); `class` names a
// registered subtype to make instead; `add="A B"` adds more components. Attributes set the node
// (name, tag, active, anchor, anchorMin, anchorMax, pivot, pos, size, offsetMin, offsetMax,
// rotation, scale) and then go to the components in order, the first that takes one wins;
// "Type.attribute" sends one to a component of that type. An attribute nobody takes is an error.
//
// Values: "$name" is a theme value (colour, font, number), also inside a list ("0,-$margin";
// "$$" is a dollar sign); "{param}" inside a shared layout is a parameter of the `Use` that placed
// it; "@Key" is a text key, left for the text source.
// A style (`style="a b"`) sets attributes and may add children before the element's own.
//
// `<Use layout="Dialog" p="v">` places the layout "Dialog" (a file Dialog.xml beside the one
// being read, or anywhere under the layouts folder); the Use's children fill its `<Slot/>` (or
// `<Slot name="x"/>` for children with `slot="x"`). Attributes of the Use that are not parameters
// of the layout are applied to the layout's root. `<Template>` wraps children that are made
// inactive, to be cloned.
//
// Any fault (malformed XML, unknown tag, attribute, style, value or layout) throws `Error` of
// kind Format whose message names the file and line; nothing is half-built. A component's own
// failure (a missing sprite) keeps its kind and gains the file and line.
#pragma once

#include "engine/scene/Node.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

class Theme {
public:
    // <Theme>
    //   <Color name="ink" value="#3A2F49"/>  <Value name="margin" value="48"/>
    //   <Font name="title" value="Quicksand Bold, Open Sans, Noto Sans CJK JP 64"/>
    //   <Style name="card" for="Image" sprite="card" type="sliced"> <!-- optional children --> </Style>
    // </Theme>
    static Theme Load(const std::filesystem::path& file);
    static Theme Parse(std::string_view xml, std::string fileName = "<theme>");

    // The value named (without the '$'), or null.
    const std::string* Value(std::string_view name) const;

    struct Style;
    const Style* FindStyle(std::string_view name) const;

    Theme();
    ~Theme();
    Theme(Theme&&) noexcept;
    Theme& operator=(Theme&&) noexcept;

private:
    friend class Layout;
    struct Data;
    std::shared_ptr<Data> m_data;
};

class Layout {
public:
    // The folder shared layouts are looked for in, and the theme; set once at start.
    static void SetLayoutsFolder(std::filesystem::path folder);
    static const std::filesystem::path& LayoutsFolder();
    static void SetTheme(Theme theme);
    // Loads `LayoutsFolder()/Theme.xml` if there is one.
    static void LoadDefaultTheme();
    // Forgets parsed files (a layout changed on disk).

    // A node tree from a file (a path, or a name looked up in the layouts folder), or from text.
    // `params` fill "{param}" as a Use's attributes would.
    static std::unique_ptr<Node> Load(const std::filesystem::path& file,
                                      const std::map<std::string, std::string>& params = {});
    static std::unique_ptr<Node> Parse(std::string_view xml, std::string fileName = "<layout>",
                                       const std::map<std::string, std::string>& params = {});
    // Loads and adds under `parent`; returns the new node.
    static Node* Instantiate(Node& parent, const std::filesystem::path& file,
                             const std::map<std::string, std::string>& params = {});

    // Remembers an attribute set on `c` the way a layout sets it, so that a clone gets it too.
    static void RecordAttribute(Component& c, const std::string& name, const std::string& value);
};

}  // namespace tess
