// The edit window shows one sound of the current group: its description and a row per audio
// asset, where the designer sets the asset's volume, previews it, restores the slider, saves the
// volume to the CDN, and, for a sound that picks at random, removes the asset; any asset can be
// replaced, and a random sound can get more, through the file window. The record edited is the
// tables' own, so a change shows at once.
//
// Children by name: "List/Content" (the rows' parent) with the row template "List/Content/EditRow",
// "Close" and "Add" (buttons), "Desc" (a label). A row's children: "TextAssetName",
// "TextAssetVolume", "SliderVolume" and "nodeBtn" with "BtnReset", "BtnSave", "BtnPlay",
// "BtnDelete" and "BtnReplace".
#pragma once

#include "game/audio/SoundConfig.h"
#include "game/audio/ToolNodes.h"

#include "engine/core/Task.h"

#include <functional>

namespace Rizuvuvidi::AudioPlugin::Runtime {

struct AudioPluginMessage;
struct SoundAssetConfigCollection;

class EditItemCell : public tess::Component {
public:
    void SetData(const std::string& assetName, SoundAssetConfigPtr assetConfig, SoundConfigPtr soundConfig);
    const std::string& AssetName() const { return m_assetName; }
    tess::Slider* VolumeSlider() const { return m_sliderVolume; }
    // "当前音量: {0:F1}" of the slider's value.
    static std::string VolumeText(float volume);
    // The slider's value to the tenth, ties to the even tenth.
    static float RoundedVolume(float sliderValue);

protected:
    void OnCreate() override;

private:
    void Bind();
    void OnSliderChanged(float value);
    void Reset();
    void Save();
    void Play();
    void Delete();
    void Replace();

    tess::Text* m_txtAssetName = nullptr;
    tess::Text* m_textAssetVolume = nullptr;
    tess::Slider* m_sliderVolume = nullptr;
    tess::Node* m_nodeBtn = nullptr;
    tess::Button* m_btnReset = nullptr;
    tess::Button* m_btnSave = nullptr;
    tess::Button* m_btnPlay = nullptr;
    tess::Button* m_btnDelete = nullptr;
    tess::Button* m_btnReplace = nullptr;
    std::string m_assetName;
    SoundAssetConfigPtr m_assetConfig;
    float m_originalVolume = 0;
    SoundConfigPtr m_soundConfig;
    bool m_bound = false;
};

class EditWindow : public tess::Component {
public:
    std::function<void(SoundConfigPtr config, const std::string& assetName)> OnReplaceAsset;
    std::function<void(SoundConfigPtr config, const std::string& group)> OnAddSound;
    std::function<void(const std::string& assetName, SoundAssetConfigPtr assetConfig)> OnPlaySound;
    std::function<void()> OnSaveComplete;

    void Open(SoundConfigPtr config, const std::string& currentGroup);
    void Close();
    void Refresh(SoundConfigPtr updatedConfig);
    bool IsEditing() const;
    int32_t GetEditingConfigId() const { return m_editingConfig ? m_editingConfig->Id : -1; }
    const std::string& GetCurrentGroup() const { return m_currentGroup; }
    const SoundConfigPtr& EditingConfig() const { return m_editingConfig; }
    std::vector<EditItemCell*> Rows() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Bind();
    void Subscribe(bool on);
    void OnSaveVolume(const AudioPluginMessage* message);
    void OnDeleteAsset(const AudioPluginMessage* message);
    void OnReplaceAssetMessage(const AudioPluginMessage* message);
    void OnPlaySoundAsset(const AudioPluginMessage* message);
    void AddClicked();
    // Rows for the names of `config` found in the collection; a missing one is logged on opening.
    void BuildRows(const SoundConfig& config, bool logMissing);
    tess::Task<void> ExportAssetConfigs();
    tess::Task<void> RemoveAsset(std::string assetName);

    tess::Node* m_editPopupContent = nullptr;
    tess::Node* m_editItemTemplate = nullptr;
    tess::Button* m_btnClosePopup = nullptr;
    tess::Button* m_btnAdd = nullptr;
    tess::Text* m_textDesc = nullptr;
    bool m_bound = false;

    SoundConfigPtr m_editingConfig;
    std::string m_currentGroup;
    std::shared_ptr<SoundAssetConfigCollection> m_allAssetConfigs;
};

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
