/*
 * Lets a designer edit the assets of one sound, row by row, and stores the result. Rows do not
 * call the window: they publish messages, which the window's listeners turn into a save, a removal
 * or a call to one of its callbacks. Records are shared by pointer, so a volume saved in a row is
 * already in m_allAssetConfigs when the export runs. Open builds the rows, and Close drops them
 * together with m_editingConfig; a removal still being stored checks for that before it rebuilds
 * anything.
 */
#include "game/audio/EditWindow.h"

#include "game/audio/AudioCustomPlugin.h"
#include "game/audio/AudioPluginLogger.h"
#include "game/audio/AudioPluginMessageCenter.h"
#include "game/audio/MainWindow.h"

#include "engine/core/Unicode.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Slider.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Rizuvuvidi::AudioPlugin::Runtime {

// -- asset rows --

void EditItemCell::OnCreate() { Bind(); }

// OnCreate and SetData both call this, so it works in whichever order they come; the flag keeps
// the button handlers from being added twice, which would publish a message twice per click. A
// child that is not found leaves a null pointer, which the other methods check for.
void EditItemCell::Bind()
{
    if (m_bound) return;
    m_bound = true;
    const tess::Node& node = GetNode();
    if (!m_txtAssetName) m_txtAssetName = FindIn<tess::Text>(node, "TextAssetName");
    if (!m_textAssetVolume) m_textAssetVolume = FindIn<tess::Text>(node, "TextAssetVolume");
    if (!m_sliderVolume) m_sliderVolume = FindIn<tess::Slider>(node, "SliderVolume");
    if (!m_nodeBtn) m_nodeBtn = node.Find("nodeBtn");
    if (m_nodeBtn) {
        if (!m_btnReset) m_btnReset = FindIn<tess::Button>(*m_nodeBtn, "BtnReset");
        if (!m_btnSave) m_btnSave = FindIn<tess::Button>(*m_nodeBtn, "BtnSave");
        if (!m_btnPlay) m_btnPlay = FindIn<tess::Button>(*m_nodeBtn, "BtnPlay");
        if (!m_btnDelete) m_btnDelete = FindIn<tess::Button>(*m_nodeBtn, "BtnDelete");
        if (!m_btnReplace) m_btnReplace = FindIn<tess::Button>(*m_nodeBtn, "BtnReplace");
    }
    if (m_btnReset) m_btnReset->onClick.Add(this, &EditItemCell::Reset);
    if (m_btnSave) m_btnSave->onClick.Add(this, &EditItemCell::Save);
    if (m_btnPlay) m_btnPlay->onClick.Add(this, &EditItemCell::Play);
    if (m_btnDelete) m_btnDelete->onClick.Add(this, &EditItemCell::Delete);
    if (m_btnReplace) m_btnReplace->onClick.Add(this, &EditItemCell::Replace);
    if (m_sliderVolume) m_sliderVolume->onValueChanged.Add(this, &EditItemCell::OnSliderChanged);
}

std::string EditItemCell::VolumeText(float volume) { return fmt::format("当前音量: {:.1f}", volume); }

// Works in tenths: 0.25 becomes 2.5, goes to 2 and gives 0.2, while 0.75 becomes 7.5, goes to 8
// and gives 0.8.
float EditItemCell::RoundedVolume(float sliderValue)
{
    const float tenths = sliderValue * 10.0f;
    return static_cast<float>(std::nearbyint(tenths)) / 10.0f;  // the default mode rounds ties to even
}

void EditItemCell::SetData(const std::string& assetName, SoundAssetConfigPtr assetConfig, SoundConfigPtr soundConfig)
{
    Bind();
    m_assetName = assetName;
    m_assetConfig = std::move(assetConfig);
    m_soundConfig = std::move(soundConfig);
    m_originalVolume = m_assetConfig ? m_assetConfig->Volume : 0;
    if (m_txtAssetName) m_txtAssetName->SetText(tess::ToLower(assetName));
    if (m_sliderVolume) {
        m_sliderVolume->SetRange(0, 1);
        m_sliderVolume->SetValue(m_originalVolume, false);
    }
    OnSliderChanged(m_sliderVolume ? m_sliderVolume->Value() : m_originalVolume);
    if (m_btnDelete) m_btnDelete->GetNode().SetActive(m_soundConfig && m_soundConfig->IsRandom);
}

void EditItemCell::OnSliderChanged(float value)
{
    if (m_textAssetVolume) m_textAssetVolume->SetText(VolumeText(value));
}

// Moves just the slider; the record needs no restoring, since dragging does not write to it and
// Save does.
void EditItemCell::Reset()
{
    if (m_sliderVolume) m_sliderVolume->SetValue(m_originalVolume);
    AudioPluginLogger::Log(fmt::format("还原配置: {}, 音量: {}", m_assetName, m_originalVolume));
}

void EditItemCell::Save()
{
    if (!m_sliderVolume || !m_assetConfig) return;
    const float volume = RoundedVolume(m_sliderVolume->Value());
    // The shared record has to carry the new volume before the message goes out, because the
    // window's listener exports the records and does not read message.Volume.
    m_assetConfig->Volume = volume;
    AudioPluginLogger::Log(fmt::format("保存配置: {}, 音量: {}", m_assetName, volume));
    VolumeMessage message;
    message.AssetName = m_assetName;
    message.Volume = volume;
    message.OriginalVolume = m_originalVolume;
    AudioPluginMessageCenter::Publish(message);
}

void EditItemCell::Play()
{
    if (!m_sliderVolume || !m_assetConfig) return;
    // The preview gets its own record with the slider's unrounded value, so that an unsaved volume
    // can be heard while the shared record, and with it the next export, stays as it was.
    auto copy = std::make_shared<SoundAssetConfig>();
    copy->AssetPath = m_assetConfig->AssetPath;
    copy->Priority = m_assetConfig->Priority;
    copy->Suffix = m_assetConfig->Suffix;
    copy->Loop = m_assetConfig->Loop;
    copy->Delay = m_assetConfig->Delay;
    copy->Passage = m_assetConfig->Passage;
    copy->Volume = m_sliderVolume->Value();
    AssetMessage message(AudioPluginMessageType::PlaySoundAsset);
    message.AssetName = m_assetName;
    message.AssetConfig = copy;
    AudioPluginMessageCenter::Publish(message);
}

void EditItemCell::Delete()
{
    AssetMessage message(AudioPluginMessageType::DeleteAsset);
    message.Config = m_soundConfig;
    message.AssetName = m_assetName;
    AudioPluginMessageCenter::Publish(message);
}

void EditItemCell::Replace()
{
    AssetMessage message(AudioPluginMessageType::ReplaceAsset);
    message.Config = m_soundConfig;
    message.AssetName = m_assetName;
    AudioPluginMessageCenter::Publish(message);
}

// -- the window --

void EditWindow::OnCreate() { Bind(); }

// Subscribes to the messages as well, so the flag also keeps the window from listening twice, and
// OnDestroy uses it to tell whether there is anything to unsubscribe. The template is hidden
// because it sits among the rows and serves just for cloning.
void EditWindow::Bind()
{
    if (m_bound) return;
    m_bound = true;
    const tess::Node& node = GetNode();
    m_editPopupContent = node.Find("List/Content");
    m_editItemTemplate = node.Find("List/Content/EditRow");
    m_btnClosePopup = FindIn<tess::Button>(node, "Close");
    m_btnAdd = FindIn<tess::Button>(node, "Add");
    m_textDesc = FindIn<tess::Text>(node, "Desc");
    if (m_editItemTemplate) m_editItemTemplate->SetActive(false);
    if (m_btnClosePopup) m_btnClosePopup->onClick.Add(this, &EditWindow::Close);
    if (m_btnAdd) m_btnAdd->onClick.Add(this, &EditWindow::AddClicked);
    Subscribe(true);
}

void EditWindow::OnDestroy()
{
    if (m_bound) Subscribe(false);
}

void EditWindow::Subscribe(bool on)
{
    using T = AudioPluginMessageType;
    AudioPluginMessageCenter::Listen<EditWindow>(on, this,
                                                 {{T::SaveVolume, &EditWindow::OnSaveVolume},
                                                  {T::DeleteAsset, &EditWindow::OnDeleteAsset},
                                                  {T::ReplaceAsset, &EditWindow::OnReplaceAssetMessage},
                                                  {T::PlaySoundAsset, &EditWindow::OnPlaySoundAsset}});
}

void EditWindow::AddClicked()
{
    if (OnAddSound) OnAddSound(m_editingConfig, m_currentGroup);
}

void EditWindow::Open(SoundConfigPtr config, const std::string& currentGroup)
{
    if (!GetNode().ActiveSelf()) GetNode().SetActive(true);
    Bind();
    m_editingConfig = std::move(config);
    m_currentGroup = currentGroup;
    DestroyChildrenExcept(m_editPopupContent, m_editItemTemplate);
    // A collection that already has assets is kept from one opening to the next; Refresh is the
    // way to load it anew.
    if (!m_allAssetConfigs || m_allAssetConfigs->Assets.empty())
        m_allAssetConfigs = AudioCustomPlugin::LoadSoundAssetConfigs();
    if (!m_editingConfig) return;
    if (m_textDesc) m_textDesc->SetText(m_editingConfig->Desc.value_or(""));
    BuildRows(*m_editingConfig, true);
    if (m_btnAdd) m_btnAdd->GetNode().SetActive(m_editingConfig->IsRandom);
}

void EditWindow::BuildRows(const SoundConfig& config, bool logMissing)
{
    if (!config.AssetNames) return;
    for (const auto& name : *config.AssetNames) {
        // Without a collection the iterator is a mere placeholder; the null test on the next line
        // comes first and short-circuits, so it is never compared or dereferenced.
        auto it = m_allAssetConfigs ? m_allAssetConfigs->Assets.find(name) : SoundAssetConfigMap::iterator();
        if (!m_allAssetConfigs || it == m_allAssetConfigs->Assets.end()) {
            if (logMissing) AudioPluginLogger::LogError("找不到资源配置: " + name);
            continue;
        }
        if (auto* cell = CloneRow<EditItemCell>(m_editItemTemplate, m_editPopupContent))
            cell->SetData(name, it->second, m_editingConfig);
    }
}

void EditWindow::Close()
{
    // Binds first because Close may come before any Open, when the node pointers could still be
    // null.
    Bind();
    DestroyChildrenExcept(m_editPopupContent, m_editItemTemplate);
    m_editingConfig.reset();
    if (GetNode().ActiveSelf()) GetNode().SetActive(false);
}

void EditWindow::Refresh(SoundConfigPtr updatedConfig)
{
    Bind();
    m_editingConfig = std::move(updatedConfig);
    m_allAssetConfigs = AudioCustomPlugin::LoadSoundAssetConfigs();
    DestroyChildrenExcept(m_editPopupContent, m_editItemTemplate);
    if (m_editingConfig) BuildRows(*m_editingConfig, false);
}

bool EditWindow::IsEditing() const { return GetNode().ActiveSelf() && m_editingConfig != nullptr; }

// Children queued for destruction may still be listed under the parent, so they are skipped along
// with the template.
std::vector<EditItemCell*> EditWindow::Rows() const
{
    std::vector<EditItemCell*> rows;
    if (!m_editPopupContent) return rows;
    for (auto& child : m_editPopupContent->Children())
        if (child.get() != m_editItemTemplate && !child->IsDestroyQueued())
            if (auto* cell = child->GetComponent<EditItemCell>()) rows.push_back(cell);
    return rows;
}

void EditWindow::OnSaveVolume(const AudioPluginMessage* message)
{
    if (!dynamic_cast<const VolumeMessage*>(message)) return;
    // The export works on m_allAssetConfigs, which Close leaves in place, so the window can close
    // without waiting for the export to finish.
    ExportAssetConfigs().Detach();
    Close();
}

void EditWindow::OnDeleteAsset(const AudioPluginMessage* message)
{
    if (const auto* m = dynamic_cast<const AssetMessage*>(message)) RemoveAsset(m->AssetName).Detach();
}

void EditWindow::OnReplaceAssetMessage(const AudioPluginMessage* message)
{
    if (const auto* m = dynamic_cast<const AssetMessage*>(message); m && OnReplaceAsset)
        OnReplaceAsset(m->Config, m->AssetName);
}

void EditWindow::OnPlaySoundAsset(const AudioPluginMessage* message)
{
    if (const auto* m = dynamic_cast<const AssetMessage*>(message); m && OnPlaySound)
        OnPlaySound(m->AssetName, m->AssetConfig);
}

// Lays the window's records over the loaded collection: names known here win, and names found just
// in the target stay. A failed export ends without OnSaveComplete.
tess::Task<void> EditWindow::ExportAssetConfigs()
{
    auto target = AudioCustomPlugin::LoadSoundAssetConfigs();
    if (!target) {
        AudioPluginLogger::LogWarning("没有加载任何配置，无法导出！");
        co_return;
    }
    if (m_allAssetConfigs) {
        // Iterates a copy, so the loop stays valid even if both pointers lead to the same
        // collection.
        const SoundAssetConfigMap snapshot = m_allAssetConfigs->Assets;
        for (const auto& [name, record] : snapshot) target->Assets[name] = record;
    }
    auto sounds = AudioCustomPlugin::LoadSoundConfigs();
    if (!sounds) sounds = std::make_shared<SoundConfigCollection>();
    const bool saved = co_await AudioCustomPlugin::ExportAllConfigsAsync(sounds, target);
    if (!saved) co_return;
    AudioPluginLogger::Log("配置保存成功");
    if (OnSaveComplete) OnSaveComplete();
}

// Takes the asset out of the sound's list, then stores the sound table; the asset's own record is
// left as it is. The local `sound` keeps the edited record alive across the wait and serves
// afterwards to tell whether the window still shows it.
tess::Task<void> EditWindow::RemoveAsset(std::string assetName)
{
    AudioPluginLogger::Log("删除资源: " + assetName);
    if (!m_editingConfig) {
        AudioPluginLogger::LogError("m_editingConfig 为 null，无法删除");
        co_return;
    }
    SoundConfigPtr sound = m_editingConfig;
    if (sound->AssetNames) {
        auto& names = *sound->AssetNames;
        if (auto it = std::find(names.begin(), names.end(), assetName); it != names.end()) {
            std::vector<std::string> shortened = names;
            // Just the first match goes: removing "a" from a, b, a leaves b, a. The position is
            // worked out in `names` and applied to the copy, because an iterator of one vector
            // cannot be used on another.
            shortened.erase(shortened.begin() + (it - names.begin()));
            sound->AssetNames = std::move(shortened);
            AudioPluginLogger::Log("从 SoundConfig 中移除: " + assetName);
        }
    }
    auto sounds = AudioCustomPlugin::LoadSoundConfigs();
    if (!sounds) sounds = std::make_shared<SoundConfigCollection>();
    const std::string id = std::to_string(sound->Id);
    // An empty group name counts as not found. Keys are ids in decimal text, so sound 12 is looked
    // up as "12"; an entry is replaced if it exists and not added if it does not, and the export
    // goes ahead either way.
    auto group = m_currentGroup.empty() ? sounds->end() : sounds->find(m_currentGroup);
    if (group != sounds->end() && group->second.contains(id)) {
        group.value()[id] = sound;
        AudioPluginLogger::Log("更新 SoundConfig: Group=" + m_currentGroup + ", ID=" + id);
    } else {
        AudioPluginLogger::LogWarning("未能更新ID为 " + id + " 的SoundConfig");
    }
    const bool saved = co_await AudioCustomPlugin::ExportSoundConfigsAsync(sounds);
    if (!saved) {
        AudioPluginLogger::LogError("删除失败，配置保存出错");
        co_return;
    }
    AudioPluginLogger::Log("删除成功，配置已保存");
    // The window may have closed, or moved to another sound, while the file was stored.
    if (IsEditing() && m_editingConfig == sound) {
        DestroyChildrenExcept(m_editPopupContent, m_editItemTemplate);
        BuildRows(*sound, false);
    }
    // Reported even when the window has closed or moved on, as the table has been stored
    // regardless.
    if (OnSaveComplete) OnSaveComplete();
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
