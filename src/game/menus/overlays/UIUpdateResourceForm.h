// A progress overlay for resource updates: a description, a bar and a percentage. Its children
// are bound by name: "Description", "Progress" (a filled image) and "ProgressText".
#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace tess {
class Image;
class Text;
}  // namespace tess

namespace Tessary2 {

class UIUpdateResourceForm final : public tess::Component {
public:
    // `progress` from 0 to 1; the text shows it as a whole percentage ("46%").
    void SetProgress(float progress, const std::string& description);

protected:
    void OnCreate() override;

private:
    tess::Text* m_descriptionText = nullptr;
    tess::Image* m_progressBar = nullptr;
    tess::Text* m_progressText = nullptr;
};

}  // namespace Tessary2
