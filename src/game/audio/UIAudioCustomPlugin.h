// The sound authoring tool's screen object. It shows short feedback as floating texts: a label
// rises 200 units and fades out over 1.5 s; each label carries one text at a time, and a request
// with every label busy is dropped.
#pragma once

#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace tess {
class Text;
}

namespace Rizuvuvidi::AudioPlugin::Runtime {

class UIAudioCustomPlugin : public tess::Component {
public:
    // The tool object alive now, or null: floating texts asked for without one are skipped.
    static inline UIAudioCustomPlugin* instance = nullptr;

    ~UIAudioCustomPlugin() override;

    void ShowFloatingText(const std::string& message, glm::vec4 color = {1, 0, 0, 1});
    void ShowFloatingTextGreen(const std::string& message) { ShowFloatingText(message, {0, 1, 0, 1}); }
    void ShowFloatingTextRed(const std::string& message) { ShowFloatingText(message, {1, 0, 0, 1}); }
    // Through `instance`, doing nothing without a tool.
    static void FloatingGreen(const std::string& message);
    static void FloatingRed(const std::string& message);

    // The labels, in slot order; a null entry is a slot without a label.
    void SetFloatingTexts(std::vector<tess::Text*> labels);
    const std::vector<tess::Text*>& FloatingTexts() const { return m_txt_floating; }
    bool IsFloatingTextAnimating(size_t slot) const
    {
        return slot < m_isFloatingTextAnimating.size() && m_isFloatingTextAnimating[slot];
    }

    // Every group the tool previews in gets its sources: "Other", "GameSound" and the tables'.
    static void RegisterPreviewGroups();

    // "floatingTexts": the labels' node paths below the tool, separated by commas.
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }

private:
    struct Floating {
        size_t slot = 0;
        float elapsed = 0;
        bool firstFrame = true;
    };
    static constexpr float kFloatingSeconds = 1.5f;
    static constexpr float kFloatingRise = 200;

    void StepFloating(Floating& f, float dt);

    std::vector<tess::Text*> m_txt_floating;
    std::vector<bool> m_isFloatingTextAnimating;
    std::vector<Floating> m_floating;
    std::vector<std::string> m_labelPaths;
};

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
