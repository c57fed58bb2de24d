/*
 * Runs the sound tool's screen as a hub between its windows, the audio layer and the scene.
 * OpenTool finds or builds the tool, and OnCreate then looks up the windows, subscribes to the
 * message center and the back key, and hooks the edit window's callbacks; OnDestroy undoes these
 * links. Messages and callbacks end in opening a window, refreshing a list or PlaySound, which
 * starts a detached load. Floating texts run beside this: ShowFloatingText claims a slot and
 * OnUpdate moves the label and frees the slot. Windows may be missing from the layout, so their
 * pointers are checked before use.
 */
#include "game/audio/UIAudioCustomPlugin.h"

#include "game/audio/AudioCustomPlugin.h"
#include "game/audio/AudioPluginLogger.h"
#include "game/audio/AudioPluginMessageCenter.h"
#include "game/audio/EditWindow.h"
#include "game/audio/FileOperationWindow.h"
#include "game/audio/MainWindow.h"
#include "game/audio/RecentlyPlayWindow.h"

#include "engine/app/Application.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/EventSystem.h"

#include <algorithm>
#include <fmt/format.h>
#include <sstream>

namespace Rizuvuvidi::AudioPlugin::Runtime {

UIAudioCustomPlugin* UIAudioCustomPlugin::OpenTool(tess::Scene& scene)
{
    // A tool that lives in another scene is not reused: a new one is then built here, and its
    // OnCreate takes over `instance`.
    UIAudioCustomPlugin* tool = instance && instance->GetNode().GetScene() == &scene ? instance : nullptr;
    if (!tool) {
        tess::Node* node = tess::Layout::Instantiate(scene.Root(), "audio/AudioTool");
        tool = node->GetComponent<UIAudioCustomPlugin>();
        if (!tool) tess::Throw(tess::ErrorKind::Format, "UIAudioCustomPlugin", "the layout AudioTool holds no tool");
    }
    tool->GetNode().SetAsLastSibling();
    tool->Open();
    return tool;
}

UIAudioCustomPlugin::~UIAudioCustomPlugin()
{
    // The check matters when two tools overlap: an older one that goes late must not clear the
    // pointer of the newer one.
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
    // Other attribute names are refused with false and leave the labels as they are.
    if (name != "floatingTexts") return false;
    m_labelPaths.clear();
    std::stringstream in(value);
    // Empty pieces are skipped and take no slot: "a,,b" gives the two paths "a" and "b", in slots
    // 0 and 1. Spaces around a comma stay part of the path.
    for (std::string path; std::getline(in, path, ',');)
        if (!path.empty()) m_labelPaths.push_back(path);
    return true;
}

void UIAudioCustomPlugin::RegisterPreviewGroups()
{
    // A group name can be registered here more than once, since the tables may hold these two as
    // well, and PlaySound registers its group again.
    AudioCustomPlugin::RegisterAudioGroup("Other");
    AudioCustomPlugin::RegisterAudioGroup("GameSound");
    for (auto& [group, table] : AudioCustomPlugin::GetAllSoundGroupConfigs())
        AudioCustomPlugin::RegisterAudioGroup(group);
}

void UIAudioCustomPlugin::OnCreate()
{
    instance = this;
    RegisterPreviewGroups();
    // The paths come from SetAttribute. Without them SetFloatingTexts is not called, so labels
    // that were set in another way are kept.
    if (!m_labelPaths.empty()) {
        std::vector<tess::Text*> labels;
        for (auto& path : m_labelPaths) {
            tess::Node* node = GetNode().Find(path);
            // A path that leads to no text still adds a null entry, so that the later labels keep
            // the slot numbers of their paths.
            labels.push_back(node ? node->GetComponent<tess::Text>() : nullptr);
        }
        SetFloatingTexts(std::move(labels));
    }
    // Looks a window up by node name at any depth and stores null when the node or its component
    // is missing.
    auto window = [this]<class T>(T*& field, const char* name) {
        tess::Node* node = GetNode().FindDeep(name);
        field = node ? node->GetComponent<T>() : nullptr;
    };
    window(m_mainWindow, "MainWindow");
    window(m_editWindow, "EditWindow");
    window(m_fileOperationWindow, "FileOperationWindow");
    window(m_recentlyPlayWindow, "RecentlyPlayWindow");
    // The raw pointer does not show when the window is destroyed, so OnDestroy asks this reference
    // instead.
    m_editWindowLife = m_editWindow;
    Subscribe(true);
    if (auto* app = tess::Application::Current()) app->Input().BackPressed().Add(this, &UIAudioCustomPlugin::OnBack);
    if (m_editWindow) {
        // These callbacks capture the tool's bare pointer and live in another object, so OnDestroy
        // has to clear them before the tool is gone.
        m_editWindow->OnReplaceAsset = [this](SoundConfigPtr c, const std::string& a) { OnReplaceAsset(c, a); };
        m_editWindow->OnAddSound = [this](SoundConfigPtr c, const std::string& g) { OnAddSound(c, g); };
        m_editWindow->OnPlaySound = [this](const std::string& a, SoundAssetConfigPtr c) { OnPlaySoundAsset(a, c); };
        m_editWindow->OnSaveComplete = [this] { OnSaveComplete(); };
    }
}

void UIAudioCustomPlugin::OnDestroy()
{
    Subscribe(false);
    if (auto* app = tess::Application::Current()) app->Input().BackPressed().Remove(this, &UIAudioCustomPlugin::OnBack);
    // The edit window may go first when the whole tool is destroyed.
    if (EditWindow* edit = m_editWindowLife.Get()) {
        edit->OnReplaceAsset = nullptr;
        edit->OnAddSound = nullptr;
        edit->OnPlaySound = nullptr;
        edit->OnSaveComplete = nullptr;
    }
    if (instance == this) instance = nullptr;
}

void UIAudioCustomPlugin::Subscribe(bool on)
{
    using T = AudioPluginMessageType;
    // One table serves both directions, so a handler added here is also taken off when `on` is
    // false.
    AudioPluginMessageCenter::Listen<UIAudioCustomPlugin>(
        on, this,
        {{T::EditSound, &UIAudioCustomPlugin::OnEditSound},
         {T::PlaySound, &UIAudioCustomPlugin::OnPlaySound},
         {T::StopSound, &UIAudioCustomPlugin::OnStopSound},
         {T::CloseWindow, &UIAudioCustomPlugin::OnCloseWindow},
         {T::OpenPFolder, &UIAudioCustomPlugin::OnOpenPFolder},
         {T::OpenRecentlyPlay, &UIAudioCustomPlugin::OnOpenRecentlyPlay}});
}

// -- opening and closing --

void UIAudioCustomPlugin::Open()
{
    // The scale is the whole open state: IsOpen reads it back and there is no separate flag to
    // keep in step.
    GetNode().EditRect().scale = {1, 1};
    GetNode().MarkVisualDirty();
    if (m_mainWindow) m_mainWindow->Initialize();
}

void UIAudioCustomPlugin::Close()
{
    if (m_mainWindow) m_mainWindow->ClearAllItems();
    GetNode().EditRect().scale = {0, 0};
    GetNode().MarkVisualDirty();
}

// Only Open and Close write the scale in this code, as 1 and 0, so testing x is enough.
bool UIAudioCustomPlugin::IsOpen() const { return GetNode().Rect().scale.x != 0; }

std::string UIAudioCustomPlugin::CurrentGroup() const
{
    return m_mainWindow ? m_mainWindow->GetCurrentGroup() : std::string("GameSound");
}

void UIAudioCustomPlugin::OpenRecentlyPlayWindow()
{
    if (m_recentlyPlayWindow)
        m_recentlyPlayWindow->Open();
    else
        AudioPluginLogger::LogWarning("RecentlyPlayWindow 未配置");
}

// The back key belongs to the open tool: it closes the window on top, and the tool last, and the
// game under it does not hear it.
void UIAudioCustomPlugin::OnBack()
{
    // A closed tool stays subscribed to the key, so it returns here without consuming it and
    // leaves it to the game.
    if (!IsOpen()) return;
    if (m_fileOperationWindow && m_fileOperationWindow->IsShown())
        m_fileOperationWindow->Close();
    else if (m_editWindow && m_editWindow->GetNode().ActiveSelf())
        m_editWindow->Close();
    else if (m_recentlyPlayWindow && m_recentlyPlayWindow->GetNode().ActiveSelf())
        m_recentlyPlayWindow->Close();
    else
        Close();
    if (auto* app = tess::Application::Current()) app->Input().ConsumeBack();
}

// -- messages --

void UIAudioCustomPlugin::OnEditSound(const AudioPluginMessage* message)
{
    // A null message or one of another type makes the cast null, and the request is ignored.
    const auto* m = dynamic_cast<const SoundMessage*>(message);
    if (m && m_editWindow) m_editWindow->Open(m->Config, CurrentGroup());
}

void UIAudioCustomPlugin::OnPlaySound(const AudioPluginMessage* message)
{
    const auto* m = dynamic_cast<const SoundMessage*>(message);
    if (!m || !m->Config) return;
    const std::string group = CurrentGroup();
    AudioPluginLogger::Log("OnPlaySound: " + group);
    // The asset is drawn once and the name reused below, so that the play record and the preview
    // speak of the same asset even when the config offers several.
    auto name = m->Config->GetRandomAssetName();
    if (!name || name->empty()) {
        AudioPluginLogger::LogError(fmt::format("无法获取资源名称，配置ID: {}", m->Config->Id));
        return;
    }
    auto asset = m->Config->GetAssetConfigByName(*name);
    if (!asset) {
        AudioPluginLogger::LogError("无法获取资源配置: " + *name);
        return;
    }
    // The record is written before the load starts, so an asset whose load then fails is recorded
    // too.
    AudioCustomPlugin::LabelPlayRecord(AudioCustomPlugin::GetSoundAsset(asset->AssetPath, *name, asset->Suffix),
                                       m->Config->Desc.value_or(""), m->Config->Name.value_or(""));
    PlaySound(*name, *asset, group);
}

void UIAudioCustomPlugin::OnStopSound(const AudioPluginMessage*)
{
    const std::string group = CurrentGroup();
    AudioPluginLogger::Log("停止音效组: " + group);
    AudioCustomPlugin::StopSound(group);
}

void UIAudioCustomPlugin::OnCloseWindow(const AudioPluginMessage*) { Close(); }

void UIAudioCustomPlugin::OnOpenPFolder(const AudioPluginMessage*) {}

void UIAudioCustomPlugin::OnOpenRecentlyPlay(const AudioPluginMessage*) { OpenRecentlyPlayWindow(); }

// -- the edit window's callbacks --

void UIAudioCustomPlugin::OnPlaySoundAsset(const std::string& assetName, std::shared_ptr<SoundAssetConfig> assetConfig)
{
    if (assetConfig) PlaySound(assetName, *assetConfig, CurrentGroup());
}

void UIAudioCustomPlugin::OnAddSound(std::shared_ptr<SoundConfig> config, const std::string& soundGroup)
{
    AudioPluginLogger::Log("[UIAudioCustomPlugin] OnAddSound 被调用");
    // Adding and replacing share the file window: an add passes an empty asset name, a replacement
    // passes the name of the asset concerned.
    if (m_fileOperationWindow) m_fileOperationWindow->Open(std::move(config), soundGroup, "");
}

void UIAudioCustomPlugin::OnReplaceAsset(std::shared_ptr<SoundConfig> config, const std::string& assetName)
{
    AudioPluginLogger::Log("[UIAudioCustomPlugin] OnReplaceAsset 被调用, assetName=" + assetName);
    if (m_fileOperationWindow) m_fileOperationWindow->Open(std::move(config), CurrentGroup(), assetName);
}

void UIAudioCustomPlugin::OnSaveComplete()
{
    // Rereads only the main window's list; the edit window raised this itself. RefreshAfterSave
    // serves the other direction, where the edit window must be updated as well.
    if (m_mainWindow) m_mainWindow->RefreshCurrentGroup();
}

// -- previews --

void UIAudioCustomPlugin::PlaySound(const std::string& assetName, const SoundAssetConfig& assetConfig,
                                    const std::string& soundGroup)
{
    AudioPluginLogger::Log("PlaySound: " + assetName + ", Group: " + soundGroup);
    const std::string path = AudioCustomPlugin::GetSoundAsset(assetConfig.AssetPath, assetName, assetConfig.Suffix);
    // Registered again at each preview, because the group may have been added to the tables after
    // OnCreate registered them.
    AudioCustomPlugin::RegisterAudioGroup(soundGroup);
    const PluginPlaySoundParams params(assetConfig.Loop != 0, assetConfig.Priority, assetConfig.Volume, 0);
    // The load is detached and may fail after the tool is gone. The callback therefore copies the
    // name and goes through `instance` rather than capturing `this`.
    AudioCustomPlugin::TryPlaySound(path, soundGroup, params, [assetName] {
        if (instance) instance->ShowFloatingText("加载失败看下网盘有没有: " + assetName);
    }).Detach();
}

void UIAudioCustomPlugin::RefreshAfterSave()
{
    AudioPluginLogger::Log("[UIAudioCustomPlugin] RefreshAfterSave 被调用");
    // The tables are read again first; the window refreshes below come after it so that they
    // follow the reload.
    m_allAssetConfigs = AudioCustomPlugin::LoadSoundAssetConfigs();
    if (m_mainWindow) m_mainWindow->RefreshCurrentGroup();
    if (!m_editWindow || !m_editWindow->IsEditing()) return;
    const std::string group = m_editWindow->GetCurrentGroup();
    // The edited config is looked up again by its id, because the object the window opened with
    // dates from before the save. If the id is no longer in the group, the window is left
    // unchanged and a warning is logged.
    const int32_t id = m_editWindow->GetEditingConfigId();
    AudioPluginLogger::Log(
        fmt::format("[UIAudioCustomPlugin] EditWindow 正在编辑，准备刷新。Group={}, ConfigId={}", group, id));
    auto table = AudioCustomPlugin::GetSoundConfigsByGroup(group);
    if (auto it = table->find(id); it != table->end()) {
        AudioPluginLogger::Log("[UIAudioCustomPlugin] 找到最新配置，刷新 EditWindow");
        m_editWindow->Refresh(it->second);
    } else {
        AudioPluginLogger::LogWarning(fmt::format("[UIAudioCustomPlugin] 未找到ID为 {} 的配置", id));
    }
}

// -- floating texts --

void UIAudioCustomPlugin::SetFloatingTexts(std::vector<tess::Text*> labels)
{
    m_txt_floating = std::move(labels);
    // Running animations are dropped with the old labels: their slot numbers index the old list
    // and could point past the end of the new one.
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
    // The list's size stands for "no free slot". With three labels and flags true, false, true the
    // loop stops at 1; with all three true the slot stays 3 and the text is dropped.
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
    // The last run left the label raised and faded, so position and alpha are reset before it is
    // shown again.
    node.EditRect().anchoredPosition = {0, 0};
    node.GetOrAddComponent<tess::CanvasGroup>()->SetAlpha(1);
    label->SetText(message);
    label->SetColor(color);
    node.SetActive(true);
    // Marked only once the label is known to exist, since the flag is cleared by the matching
    // entry of m_floating when its run ends.
    m_isFloatingTextAnimating[slot] = true;
    Floating f;
    f.slot = slot;
    // A step of zero seconds places the label at the start of its curve at once, instead of one
    // frame later. Adding the entry below also makes NextUpdate ask for frames.
    StepFloating(f, 0);
    m_floating.push_back(f);
}

void UIAudioCustomPlugin::StepFloating(Floating& f, float dt)
{
    // Indexes without a check: the callers have made sure that the slot exists and its label is
    // not null.
    tess::Text* label = m_txt_floating[f.slot];
    f.elapsed += dt;
    const float t = f.elapsed / kFloatingSeconds;
    tess::Node& node = label->GetNode();
    // The rise starts fast and slows down while the fade starts slowly. At 0.75 s t is 0.5, so the
    // label stands at 200 * (1 - 0.25) = 150 units with alpha 1 - 0.25 = 0.75.
    node.EditRect().anchoredPosition = {0, kFloatingRise * (1 - (1 - t) * (1 - t))};
    node.MarkVisualDirty();
    if (auto* group = node.GetComponent<tess::CanvasGroup>()) group->SetAlpha(1 - t * t);
}

void UIAudioCustomPlugin::OnUpdate(float dt)
{
    for (auto it = m_floating.begin(); it != m_floating.end();) {
        tess::Text* label = it->slot < m_txt_floating.size() ? m_txt_floating[it->slot] : nullptr;
        // The end is tested before the step, so a label that has just reached its full time is
        // drawn once more and hidden on the next update.
        if (!label || it->elapsed >= kFloatingSeconds) {
            if (label) label->GetNode().SetActive(false);
            if (it->slot < m_isFloatingTextAnimating.size()) m_isFloatingTextAnimating[it->slot] = false;
            // erase returns the following entry, so the loop goes on without advancing the
            // iterator.
            it = m_floating.erase(it);
            continue;
        }
        StepFloating(*it, dt);
        ++it;
    }
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
