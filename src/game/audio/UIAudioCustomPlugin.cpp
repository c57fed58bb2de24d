#include "game/audio/UIAudioCustomPlugin.h"

#include "game/audio/AudioCustomPlugin.h"
#include "game/audio/AudioPluginLogger.h"

#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <sstream>

namespace Rizuvuvidi::AudioPlugin::Runtime {

UIAudioCustomPlugin::~UIAudioCustomPlugin()
{
    if (instance == this) instance = nullptr;
}

void UIAudioCustomPlugin::FloatingGreen(const std::string& message)
{
    if (instance) instance->ShowFloatingTextGreen(message);
}

void UIAudioCustomPlugin::FloatingRed(const std::string& message)
{
    if (instance) instance->ShowFloatingTextRed(message);
}

bool UIAudioCustomPlugin::SetAttribute(const std::string& name, const std::string& value)
{
    if (name != "floatingTexts") return false;
    m_labelPaths.clear();
    std::stringstream in(value);
    for (std::string path; std::getline(in, path, ',');)
        if (!path.empty()) m_labelPaths.push_back(path);
    return true;
}

void UIAudioCustomPlugin::RegisterPreviewGroups()
{
    AudioCustomPlugin::RegisterAudioGroup("Other");
    AudioCustomPlugin::RegisterAudioGroup("GameSound");
    for (auto& [group, table] : AudioCustomPlugin::GetAllSoundGroupConfigs())
        AudioCustomPlugin::RegisterAudioGroup(group);
}

void UIAudioCustomPlugin::OnCreate()
{
    instance = this;
    RegisterPreviewGroups();
    if (!m_labelPaths.empty()) {
        std::vector<tess::Text*> labels;
        for (auto& path : m_labelPaths) {
            tess::Node* node = GetNode().Find(path);
            labels.push_back(node ? node->GetComponent<tess::Text>() : nullptr);
        }
        SetFloatingTexts(std::move(labels));
    }
}

void UIAudioCustomPlugin::OnDestroy()
{
    if (instance == this) instance = nullptr;
}

void UIAudioCustomPlugin::SetFloatingTexts(std::vector<tess::Text*> labels)
{
    m_txt_floating = std::move(labels);
    m_floating.clear();
    m_isFloatingTextAnimating.assign(m_txt_floating.size(), false);
    for (auto* label : m_txt_floating)
        if (label) label->GetNode().SetActive(false);
}

void UIAudioCustomPlugin::ShowFloatingText(const std::string& message, glm::vec4 color)
{
    if (m_txt_floating.empty()) {
        AudioPluginLogger::LogWarning("m_txt_floating 列表为空，无法显示飘字");
        return;
    }
    size_t slot = m_isFloatingTextAnimating.size();
    for (size_t i = 0; i < m_isFloatingTextAnimating.size(); ++i) {
        if (!m_isFloatingTextAnimating[i]) {
            slot = i;
            break;
        }
    }
    if (slot == m_isFloatingTextAnimating.size()) {
        AudioPluginLogger::Log("所有飘字对象都在使用中，忽略本次飘字请求");
        return;
    }
    tess::Text* label = slot < m_txt_floating.size() ? m_txt_floating[slot] : nullptr;
    if (!label) {
        AudioPluginLogger::LogWarning("m_txt_floating[" + std::to_string(slot) + "] 为 null，无法显示飘字");
        return;
    }
    tess::Node& node = label->GetNode();
    node.Rect().anchoredPosition = {0, 0};
    node.GetOrAddComponent<tess::CanvasGroup>()->SetAlpha(1);
    label->SetText(message);
    label->SetColor(color);
    node.SetActive(true);
    m_isFloatingTextAnimating[slot] = true;
    Floating f;
    f.slot = slot;
    StepFloating(f, 0);
    m_floating.push_back(f);
}

void UIAudioCustomPlugin::StepFloating(Floating& f, float dt)
{
    tess::Text* label = m_txt_floating[f.slot];
    f.elapsed += dt;
    const float t = f.elapsed / kFloatingSeconds;
    tess::Node& node = label->GetNode();
    node.Rect().anchoredPosition = {0, kFloatingRise * (1 - (1 - t) * (1 - t))};
    node.MarkVisualDirty();
    if (auto* group = node.GetComponent<tess::CanvasGroup>()) group->SetAlpha(1 - t * t);
}

void UIAudioCustomPlugin::OnUpdate(float dt)
{
    for (auto it = m_floating.begin(); it != m_floating.end();) {
        tess::Text* label = it->slot < m_txt_floating.size() ? m_txt_floating[it->slot] : nullptr;
        if (!label || it->elapsed >= kFloatingSeconds) {
            if (label) label->GetNode().SetActive(false);
            if (it->slot < m_isFloatingTextAnimating.size()) m_isFloatingTextAnimating[it->slot] = false;
            it = m_floating.erase(it);
            continue;
        }
        StepFloating(*it, dt);
        ++it;
    }
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
