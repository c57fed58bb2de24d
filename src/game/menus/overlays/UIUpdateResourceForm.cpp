/*
 * Looks up three widgets by node name at creation and writes each progress report to those it
 * found.
 */
#include "game/menus/overlays/UIUpdateResourceForm.h"

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <fmt/format.h>

namespace Tessary2 {

void UIUpdateResourceForm::OnCreate()
{
    // The pointer argument serves only to deduce T. A missing node or component yields null, which
    // SetProgress skips.
    auto find = [this]<class T>(const char* name, T*) -> T* {
        tess::Node* n = GetNode().FindDeep(name);
        return n ? n->GetComponent<T>() : nullptr;
    };
    m_descriptionText = find("Description", static_cast<tess::Text*>(nullptr));
    m_progressBar = find("Progress", static_cast<tess::Image*>(nullptr));
    m_progressText = find("ProgressText", static_cast<tess::Text*>(nullptr));
}

// A progress of 0.125 becomes 12.5 and shows as "13%".
void UIUpdateResourceForm::SetProgress(float progress, const std::string& description)
{
    if (m_descriptionText) m_descriptionText->SetText(description);
    if (m_progressBar) m_progressBar->SetFillAmount(progress);
    // A whole percentage; a half rounds away from zero, as the percent format does.
    if (m_progressText) m_progressText->SetText(fmt::format("{}%", std::round(double(progress) * 100)));
}

}  // namespace Tessary2
