// What the authoring tool's windows share: the widgets they hold, rows cloned from templates and
// removed again, and children found by path.
#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tess {
class Button;
class Image;
class InputField;
class ScrollView;
class Slider;
class Text;
}  // namespace tess

namespace Rizuvuvidi::AudioPlugin::Runtime {

// Children of `node` other than `keep`, from the last to the first, destroyed.
void DestroyChildrenExcept(tess::Node* node, const tess::Node* keep);
// A copy of `templ` under `parent`, shown, with its component of type T (added when missing).
template <class T> T* CloneRow(const tess::Node* templ, tess::Node* parent);
// The component T on the child at `path` of `node`, or null.
template <class T> T* FindIn(const tess::Node& node, std::string_view path);

template <class T> T* CloneRow(const tess::Node* templ, tess::Node* parent)
{
    if (!templ || !parent) return nullptr;
    tess::Node* copy = templ->CloneInto(*parent);
    copy->SetActive(true);
    return copy->GetOrAddComponent<T>();
}

template <class T> T* FindIn(const tess::Node& node, std::string_view path)
{
    tess::Node* child = node.Find(path);
    return child ? child->GetComponent<T>() : nullptr;
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
