// The sound authoring tool's screen object. It holds four windows (main, edit, file operation and
// recently played), answers the messages their rows publish, previews assets and shows short
// feedback as floating texts: a label rises 200 units and fades out over 1.5 s; each label carries
// one text at a time, and a request with every label busy is dropped.
//
// Closed, the tool is scaled to nothing but stays active, so its windows keep their state and the
// work they started goes on. `OpenTool` is the one entry point for the host scene's controls.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace tess {
class Node;
class Scene;
class Text;
}  // namespace tess

namespace Rizuvuvidi::AudioPlugin::Runtime {

class EditWindow;
class FileOperationWindow;
class MainWindow;
class RecentlyPlayWindow;
class SoundConfig;
struct AudioPluginMessage;
struct SoundAssetConfig;
struct SoundAssetConfigCollection;

class UIAudioCustomPlugin : public tess::Component {
public:
    // The tool object alive now, or null: floating texts asked for without one are skipped.
    static inline UIAudioCustomPlugin* instance = nullptr;

    // Opens the tool in the scene, building it from its layout "audio/AudioTool" above everything else
    // the first time. Returns the tool.
    static UIAudioCustomPlugin* OpenTool(tess::Scene& scene);

    ~UIAudioCustomPlugin() override;

    void Open();
    void Close();
    bool IsOpen() const;
    void OpenRecentlyPlayWindow();
    // Previews one asset with its own settings in a group of sources.
    void PlaySound(const std::string& assetName, const SoundAssetConfig& assetConfig, const std::string& soundGroup);
    // After a save of the file window: rereads the tables into the main and the edit window.
    void RefreshAfterSave();
    // The main window's group, or "GameSound" without one.
    std::string CurrentGroup() const;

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

    MainWindow* GetMainWindow() const { return m_mainWindow; }
    EditWindow* GetEditWindow() const { return m_editWindow; }
    FileOperationWindow* GetFileOperationWindow() const { return m_fileOperationWindow; }
    RecentlyPlayWindow* GetRecentlyPlayWindow() const { return m_recentlyPlayWindow; }

    // "floatingTexts": the labels' node paths below the tool, separated by commas.
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // Only while a floating text rises.
    double NextUpdate() const override { return m_floating.empty() ? tess::Time::kNever : tess::Time::kEveryFrame; }

private:
    struct Floating {
        size_t slot = 0;
        float elapsed = 0;
    };
    static constexpr float kFloatingSeconds = 1.5f;
    static constexpr float kFloatingRise = 200;

    void StepFloating(Floating& f, float dt);
    void Subscribe(bool on);
    void OnBack();

    // Message handlers.
    void OnEditSound(const AudioPluginMessage* message);
    void OnPlaySound(const AudioPluginMessage* message);
    void OnStopSound(const AudioPluginMessage* message);
    void OnCloseWindow(const AudioPluginMessage* message);
    void OnOpenPFolder(const AudioPluginMessage* message);
    void OnOpenRecentlyPlay(const AudioPluginMessage* message);

    // Callbacks of the edit window.
    void OnReplaceAsset(std::shared_ptr<SoundConfig> config, const std::string& assetName);
    void OnAddSound(std::shared_ptr<SoundConfig> config, const std::string& soundGroup);
    void OnPlaySoundAsset(const std::string& assetName, std::shared_ptr<SoundAssetConfig> assetConfig);
    void OnSaveComplete();

    std::vector<tess::Text*> m_txt_floating;
    std::vector<bool> m_isFloatingTextAnimating;
    std::vector<Floating> m_floating;
    std::vector<std::string> m_labelPaths;

    MainWindow* m_mainWindow = nullptr;
    EditWindow* m_editWindow = nullptr;
    FileOperationWindow* m_fileOperationWindow = nullptr;
    RecentlyPlayWindow* m_recentlyPlayWindow = nullptr;
    tess::Ref<EditWindow> m_editWindowLife;  // its callbacks are cleared only while it lives
    std::shared_ptr<SoundAssetConfigCollection> m_allAssetConfigs;
};

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
