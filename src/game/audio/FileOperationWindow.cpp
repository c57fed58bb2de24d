/*
 * Turns a downloaded directory listing into clickable rows and writes the picked files into a
 * sound's asset list. An opening starts a download; its reply becomes a tree of DirNode, and
 * Initialize resets the browsing state and draws the root. Row clicks come back through callbacks
 * to the window, which moves between folders or changes the selection. Multi-select picks live in
 * one vector shared with the rows, while a single pick is just a pointer to its row, so it must be
 * cleared before the rows are rebuilt. Save hides the window, gathers relative paths and hands
 * them to a detached task that edits and exports the configs.
 */
#include "game/audio/FileOperationWindow.h"

#include "game/audio/AudioCustomPlugin.h"
#include "game/audio/AudioPluginLogger.h"
#include "game/audio/MainWindow.h"
#include "game/audio/UIAudioCustomPlugin.h"

#include "engine/core/Error.h"
#include "engine/core/Unicode.h"
#include "engine/io/Http.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/ScrollView.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/InputField.h"

#include <algorithm>
#include <fmt/format.h>

namespace Rizuvuvidi::AudioPlugin::Runtime {

namespace {

// Cuts at the last dot only: "step.01.wav" gives "step.01", and a name without a dot comes back
// whole. It expects a bare file name, because in a path a dot in a folder name could be the one
// that is found.
std::string WithoutExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// "UI/Click/step.wav" gives "step.wav"; a path without a slash is already the file name.
std::string FileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns the extension without its dot, so "UI/step.wav" gives "wav". The folder part is dropped
// first, so "v1.2/step" gives an empty string and not "2/step". A name that ends in a dot gives an
// empty string too.
std::string Extension(const std::string& path)
{
    const std::string name = FileName(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return "";
    std::string ext = name.substr(dot);
    // The substring starts with the dot found above. For a lone "." the search returns npos, and
    // erase then removes the whole string.
    ext.erase(0, ext.find_first_not_of('.'));
    return ext;
}

std::string Join(const std::vector<std::string>& names)
{
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

// -- cells --

void FileBrowserCell::OnCreate() { Bind(); }

// Finds the row's nodes by path and hooks up the click. Both OnCreate and SetData call it, so a
// row can be filled whichever comes first; the flag keeps the click listener from being added
// twice, which would toggle a multi-select pick on and straight off again.
void FileBrowserCell::Bind()
{
    if (m_bound) return;
    m_bound = true;
    const tess::Node& node = GetNode();
    m_com_file = node.Find("File");
    m_com_folder = node.Find("Folder");
    m_txt_fileName = FindIn<tess::Text>(node, "File/Name");
    m_txt_folderName = FindIn<tess::Text>(node, "Folder/Name");
    m_folderArrowIcon = node.Find("Folder/Arrow");
    singleSelect = node.Find("Highlight");
    multiSelect = node.Find("Tick");
    multiBgNode = node.Find("TickBox");
    if (auto* button = GetNode().GetComponent<tess::Button>()) button->onClick.Add(this, &FileBrowserCell::Clicked);
}

// A row without data ignores the click. The callbacks take the node by value, so the window holds
// its own reference even when entering a folder destroys this row.
void FileBrowserCell::Clicked()
{
    if (!m_nodeData) return;
    if (m_nodeData->isDir) {
        if (onFolderClicked) onFolderClicked(m_nodeData);
    } else if (onFileClicked) {
        onFileClicked(m_nodeData);
    }
}

// Fills the row for either a folder or a file and shows only the matching half. The list of picked
// paths is shared, not copied: when the window changes it, RefreshSelectionState is enough to
// bring the tick up to date.
void FileBrowserCell::SetData(std::shared_ptr<DirNode> nodeData, bool isMultiSelectMode,
                              std::shared_ptr<std::vector<std::string>> selectedFilesList)
{
    Bind();
    m_nodeData = std::move(nodeData);
    m_isMultiSelectMode = isMultiSelectMode;
    selectedFiles = std::move(selectedFilesList);
    const bool dir = m_nodeData && m_nodeData->isDir;
    if (m_com_file) m_com_file->SetActive(!dir);
    if (m_com_folder) m_com_folder->SetActive(dir);
    if (m_folderArrowIcon) m_folderArrowIcon->SetActive(dir);
    if (dir && m_txt_folderName) m_txt_folderName->SetText(m_nodeData->name);
    // Files are shown without their extension, folders with their full name, so a folder called
    // "v1.2" keeps its ".2".
    if (!dir && m_txt_fileName) m_txt_fileName->SetText(GetDisplayName());
    RefreshSelectionState();
}

// Redraws the marks from the mode and the shared list. In both modes it turns the single highlight
// off, so a highlight has to be set after this call and not before it.
void FileBrowserCell::RefreshSelectionState()
{
    if (!m_nodeData) return;
    if (m_isMultiSelectMode) {
        if (singleSelect) singleSelect->SetActive(false);
        // Folders can't be picked, so they leave before the tick box is shown.
        if (m_nodeData->isDir) return;
        if (multiBgNode) multiBgNode->SetActive(true);
        // Picks are compared by relative path, so files with the same name in two folders are
        // ticked independently.
        const bool picked = selectedFiles && std::find(selectedFiles->begin(), selectedFiles->end(),
                                                       m_nodeData->relativePath) != selectedFiles->end();
        if (multiSelect) multiSelect->SetActive(picked);
    } else {
        if (singleSelect) singleSelect->SetActive(false);
        if (multiSelect) multiSelect->SetActive(false);
        if (multiBgNode) multiBgNode->SetActive(false);
    }
}

void FileBrowserCell::SetMultiSelectMode(bool isMultiSelectMode)
{
    m_isMultiSelectMode = isMultiSelectMode;
    RefreshSelectionState();
}

void FileBrowserCell::SetSingleSelectHighlight(bool highlight)
{
    if (singleSelect) singleSelect->SetActive(highlight);
}

bool FileBrowserCell::IsSingleSelectHighlighted() const { return singleSelect && singleSelect->ActiveSelf(); }

std::string FileBrowserCell::GetDisplayName() const { return m_nodeData ? WithoutExtension(m_nodeData->name) : ""; }

// -- the window --

void FileOperationWindow::OnCreate() { Bind(); }

// Every control is bound once, when the window is made, so that even a window whose first
// listing failed can be closed.
void FileOperationWindow::Bind()
{
    if (m_bound) return;
    m_bound = true;
    const tess::Node& node = GetNode();
    btn_back = FindIn<tess::Button>(node, "Back");
    btn_home = FindIn<tess::Button>(node, "Home");
    btn_select = FindIn<tess::Button>(node, "Select");
    btn_save = FindIn<tess::Button>(node, "Save");
    btn_close = FindIn<tess::Button>(node, "Close");
    btn_search = FindIn<tess::Button>(node, "Search");
    img_saveBg = node.Find("Save/Bg");
    txt_save = FindIn<tess::Text>(node, "Save/Label");
    inputField_search = FindIn<tess::InputField>(node, "SearchInput");
    text_path = FindIn<tess::Text>(node, "Path");
    m_scrollView = FindIn<tess::ScrollView>(node, "List");
    scrollContent = node.Find("List/Content");
    m_cellTemplate = node.Find("CellTemplate");
    m_empty = node.Find("Empty");
    if (m_cellTemplate) m_cellTemplate->SetActive(false);
    if (btn_back) btn_back->onClick.Add(this, &FileOperationWindow::GoBack);
    if (btn_home) btn_home->onClick.Add(this, &FileOperationWindow::GoHome);
    if (btn_select) btn_select->onClick.Add(this, &FileOperationWindow::ToggleMultiSelect);
    if (btn_save) btn_save->onClick.Add(this, &FileOperationWindow::Save);
    if (btn_search) btn_search->onClick.Add(this, &FileOperationWindow::ToggleSearch);
    if (btn_close) btn_close->onClick.Add(this, &FileOperationWindow::Close);
    if (inputField_search) inputField_search->onValueChanged.Add(this, &FileOperationWindow::OnSearchChanged);
}

bool FileOperationWindow::IsShown() const { return GetNode().ActiveSelf(); }

// Stores what Save will need, then starts a fresh download. Raising m_opening gives this download
// its own number and makes replies to earlier openings stale. The task is detached, so Open
// returns before the rows are there.
void FileOperationWindow::Open(SoundConfigPtr soundConfig, const std::string& soundGroup,
                               const std::string& replacingAssetName)
{
    m_currentSoundConfig = std::move(soundConfig);
    m_currentSoundGroup = soundGroup;
    m_replacingAssetName = replacingAssetName;
    if (!GetNode().ActiveSelf()) GetNode().SetActive(true);
    Bind();
    DownloadListing(++m_opening).Detach();
}

// Fetches and parses the listing, then hands the tree to Initialize. Each failure is logged and
// returns before Initialize, so the browsing state is reset only for a listing that was parsed.
tess::Task<void> FileOperationWindow::DownloadListing(uint64_t opening)
{
    m_listing = true;
    tess::HttpRequest request;
    request.url = AudioCustomPlugin::dirJsonUrl();
    request.timeoutSeconds = 10;
    request.connectTimeoutSeconds = 10;
    tess::HttpResponse response = co_await tess::Http::Send(std::move(request));
    // The window may have been opened again during the wait. With two quick openings, reply 1
    // finds m_opening at 2 and leaves without touching m_listing, which still describes download
    // 2.
    if (opening != m_opening) co_return;
    m_listing = false;
    // Closing doesn't change m_opening, so a reply for a window that was closed meanwhile is
    // dropped here.
    if (!IsShown()) co_return;
    if (!response.Ok()) {
        AudioPluginLogger::LogError("Failed to download JSON: " + response.Describe());
        // The URL is asked for again because the request was moved into the send.
        AudioPluginLogger::LogError("URL: " + AudioCustomPlugin::dirJsonUrl());
        co_return;
    }
    AudioPluginLogger::Log("JSON downloaded successfully");
    m_directoryTree = SoundDirFileDeSerializer::DeserializeNewFormat(response.body);
    if (!m_directoryTree || !m_directoryTree->root) {
        AudioPluginLogger::LogError("Failed to parse directory tree");
        AudioPluginLogger::LogError("Failed to parse JSON");
        co_return;
    }
    AudioPluginLogger::Log(
        fmt::format("Directory tree parsed successfully. Root has {} children", m_directoryTree->root->ChildCount()));
    Initialize(m_directoryTree);
}

// Starts browsing from the root with nothing picked and multi-select off. The tree is taken by
// value, so the window's own m_directoryTree can be passed in. An invalid tree returns before any
// state changes.
void FileOperationWindow::Initialize(std::optional<DirectoryTree> directoryTree)
{
    Bind();
    auto soundText = [this] { return m_currentSoundConfig ? fmt::format("ID={}", m_currentSoundConfig->Id) : "null"; };
    AudioPluginLogger::Log("[FileOperationWindow] Initialize 被调用, m_currentSoundConfig=" + soundText());
    if (!directoryTree || !directoryTree->root) {
        AudioPluginLogger::LogError("DirectoryTree is null or invalid!");
        return;
    }
    m_directoryTree = directoryTree;
    rootDir = currentDir = directoryTree->root;
    pathStack.clear();
    isMultiSelectMode = false;
    // The vector is emptied, not replaced, because the rows hold the same shared list.
    selectedFiles->clear();
    // The pointer is dropped before Render destroys the row it refers to.
    currentSingleSelectedCell = nullptr;
    AudioPluginLogger::Log(fmt::format("FileOperationWindow initialized. Root has {} children", rootDir->ChildCount()));
    AudioPluginLogger::Log("[FileOperationWindow] Initialize 完成后, m_currentSoundConfig=" + soundText());
    if (btn_select)
        if (auto* image = btn_select->GetNode().GetComponent<tess::Image>()) image->SetColor(multiSelectInactiveColor);
    if (inputField_search) inputField_search->GetNode().SetActive(false);
    UpdateSaveButton();
    Render();
    UpdateBreadcrumbs();
    UpdateBackButton();
}

// Rebuilds the rows for currentDir. It destroys the old ones, so callers must first let go of
// currentSingleSelectedCell. Multi-select picks are paths and survive: the new rows get the shared
// list and show their ticks again when the user returns to a folder.
void FileOperationWindow::Render()
{
    if (scrollContent)
        for (size_t i = scrollContent->ChildCount(); i-- > 0;) scrollContent->Child(i)->Destroy();
    // The stored pointers refer to the rows just destroyed, and the early return below must not
    // leave them behind.
    allCells.clear();
    // A missing child list and an empty one both count as an empty folder; with no current folder
    // the notice stays hidden.
    if (m_empty) m_empty->SetActive(currentDir && (!currentDir->children || currentDir->children->empty()));
    if (!currentDir || !currentDir->children) {
        AudioPluginLogger::LogWarning("Current directory has no children");
        return;
    }
    // The tree keeps every level in the window's order: folders first, then by name.
    const auto& children = *currentDir->children;
    AudioPluginLogger::Log(fmt::format("Rendering {} items in directory: {}", children.size(), currentDir->name));
    for (const auto& child : children) {
        if (!m_cellTemplate || !scrollContent) {
            AudioPluginLogger::LogError("FileOperationWindow has no cell template for: " + child->name);
            continue;
        }
        tess::Node* copy = m_cellTemplate->CloneInto(*scrollContent);
        // Bind switched the template off, and its copies have to be switched on to be seen.
        copy->SetActive(true);
        auto* cell = copy->GetComponent<FileBrowserCell>();
        if (!cell) {
            AudioPluginLogger::LogError("FileBrowserCell component not found on cell for: " + child->name);
            continue;
        }
        cell->SetData(child, isMultiSelectMode, selectedFiles);
        cell->onFolderClicked = [this](std::shared_ptr<DirNode> n) { OnFolderClicked(std::move(n)); };
        cell->onFileClicked = [this](std::shared_ptr<DirNode> n) { OnFileClicked(std::move(n)); };
        allCells.push_back(cell);
    }
    AudioPluginLogger::Log(fmt::format("Total cells created: {}", allCells.size()));
    if (m_scrollView) m_scrollView->SetVerticalNormalizedPosition(1);
}

// pathStack holds the folders above the current one, root first, and currentDir is not in it, so
// it is added last. With "Sound" and "UI" on the stack and "Click" open, the text is "Sound > UI >
// Click".
void FileOperationWindow::UpdateBreadcrumbs()
{
    std::vector<std::string> parts;
    for (const auto& folder : pathStack) parts.push_back(folder->name);
    if (currentDir) parts.push_back(currentDir->name);
    std::string text;
    for (const auto& p : parts) text += (text.empty() ? "" : " > ") + p;
    if (text_path) text_path->SetText(text);
    AudioPluginLogger::Log("Current path: " + text);
}

// An empty stack means the root is open and there is nowhere to go back to.
void FileOperationWindow::UpdateBackButton()
{
    const bool interactable = !pathStack.empty();
    if (btn_back) btn_back->SetInteractable(interactable);
    AudioPluginLogger::Log(
        fmt::format("UpdateBackButton: pathStack.Count = {}, interactable = {}", pathStack.size(), interactable));
}

// Counts by mode: paths in the shared list for multi-select, otherwise one or zero for the
// highlighted row. Three picks read "Select 3 Files"; none reads "Select Files" and shows the
// background node. It must run after each change of mode or selection.
void FileOperationWindow::UpdateSaveButton()
{
    const size_t count = isMultiSelectMode ? selectedFiles->size() : (currentSingleSelectedCell ? 1 : 0);
    if (txt_save) txt_save->SetText(count > 0 ? fmt::format("Select {} Files", count) : "Select Files");
    if (img_saveBg) img_saveBg->SetActive(count == 0);
}

// Takes the highlight off while the row still exists, then forgets it. Moves call this before
// Render, since the pointer would otherwise outlive its row.
void FileOperationWindow::ClearSingleSelect()
{
    if (currentSingleSelectedCell) currentSingleSelectedCell->SetSingleSelectHighlight(false);
    currentSingleSelectedCell = nullptr;
}

// Brings the window in line with a new currentDir and pathStack, so both must be set before the
// call. The search text is cleared because it was typed for the rows of the folder just left.
void FileOperationWindow::AfterMove()
{
    Render();
    UpdateBreadcrumbs();
    UpdateBackButton();
    UpdateSaveButton();
    if (inputField_search) inputField_search->SetText("");
}

void FileOperationWindow::OnFolderClicked(std::shared_ptr<DirNode> folder)
{
    if (!folder || !folder->isDir) return;
    ClearSingleSelect();
    AudioPluginLogger::Log(fmt::format("Entering folder: {}, pathStack.Count = {}", folder->name, pathStack.size()));
    // The folder being left goes on the stack before currentDir is overwritten, so that GoBack can
    // return to it.
    pathStack.push_back(currentDir);
    currentDir = std::move(folder);
    AfterMove();
}

// Undoes one OnFolderClicked: the top of the stack becomes the current folder. At the root the
// stack is empty, and back() on it would be undefined, hence the early return.
void FileOperationWindow::GoBack()
{
    AudioPluginLogger::Log(fmt::format("GoBack called. pathStack.Count = {}", pathStack.size()));
    if (pathStack.empty()) {
        AudioPluginLogger::Log("Already at root directory");
        return;
    }
    ClearSingleSelect();
    currentDir = pathStack.back();
    pathStack.pop_back();
    AudioPluginLogger::Log("Navigated back to: " + currentDir->name);
    AfterMove();
}

// Drops the whole stack at once. Before a listing has been loaded there is no root, and the call
// only logs.
void FileOperationWindow::GoHome()
{
    AudioPluginLogger::Log(fmt::format("GoHome called. Current: {}, Root: {}, Root children: {}",
                                       currentDir ? currentDir->name : "null", rootDir ? rootDir->name : "null",
                                       rootDir ? rootDir->ChildCount() : 0));
    if (!rootDir) {
        AudioPluginLogger::LogWarning("Root directory is null!");
        return;
    }
    ClearSingleSelect();
    pathStack.clear();
    currentDir = rootDir;
    AudioPluginLogger::Log("Navigated to root directory");
    AfterMove();
}

void FileOperationWindow::Preview(const DirNode& file)
{
    // Playback is detached, so clicks are not held up while the sound loads.
    AudioCustomPlugin::PlaySoundByRelativePath(file.relativePath, "Other", std::nullopt).Detach();
}

// Multi-select toggles the file's path in the shared list and previews it on both picking and
// unpicking. Single select moves the highlight; a click on the highlighted row removes it and
// plays nothing.
void FileOperationWindow::OnFileClicked(std::shared_ptr<DirNode> file)
{
    if (!file || file->isDir) return;
    if (isMultiSelectMode) {
        auto it = std::find(selectedFiles->begin(), selectedFiles->end(), file->relativePath);
        if (it != selectedFiles->end()) {
            selectedFiles->erase(it);
            AudioPluginLogger::Log("Deselected: " + file->name);
        } else {
            selectedFiles->push_back(file->relativePath);
            AudioPluginLogger::Log("Selected: " + file->name);
        }
        // All rows read the same list, so refreshing them after the change is enough to move the
        // ticks.
        for (auto* cell : allCells) cell->RefreshSelectionState();
        UpdateSaveButton();
        Preview(*file);
        return;
    }
    // Files of one folder that differ only in extension share the first one's cell.
    const std::string display = WithoutExtension(file->name);
    auto it = std::find_if(allCells.begin(), allCells.end(),
                           [&](FileBrowserCell* c) { return c->GetDisplayName() == display; });
    if (it == allCells.end()) return;
    FileBrowserCell* cell = *it;
    if (cell == currentSingleSelectedCell) {
        ClearSingleSelect();
        UpdateSaveButton();
        return;
    }
    // The old row loses its highlight before the pointer moves on, so only one row is highlighted
    // at a time.
    ClearSingleSelect();
    cell->SetSingleSelectHighlight(true);
    currentSingleSelectedCell = cell;
    UpdateSaveButton();
    Preview(*file);
}

// Only a random sound may hold several files, so for others the switch shows a message and changes
// nothing. Turning the mode off keeps the picked paths: Save then ignores them, and turning it on
// again brings the ticks back.
void FileOperationWindow::ToggleMultiSelect()
{
    if (!m_currentSoundConfig || !m_currentSoundConfig->IsRandom) {
        UIAudioCustomPlugin::FloatingRed("当前音频组只允许有一个音频资源文件 无法切换多选");
        return;
    }
    isMultiSelectMode = !isMultiSelectMode;
    AudioPluginLogger::Log(std::string("Multi-select mode: ") + (isMultiSelectMode ? "ON" : "OFF"));
    // The single pick is dropped in both directions, so it can't reappear when multi-select is
    // turned off.
    ClearSingleSelect();
    if (btn_select)
        if (auto* image = btn_select->GetNode().GetComponent<tess::Image>())
            image->SetColor(isMultiSelectMode ? multiSelectActiveColor : multiSelectInactiveColor);
    UpdateSaveButton();
    for (auto* cell : allCells) cell->SetMultiSelectMode(isMultiSelectMode);
}

// Opening the field leaves the rows alone. Closing it clears the text and shows every row itself,
// so the full folder is back without relying on the field to report the change.
void FileOperationWindow::ToggleSearch()
{
    if (!inputField_search) return;
    tess::Node& field = inputField_search->GetNode();
    if (!field.ActiveSelf()) {
        field.SetActive(true);
        return;
    }
    field.SetActive(false);
    inputField_search->SetText("");
    for (auto* cell : allCells) cell->GetNode().SetActive(true);
}

// Filters by hiding rows, not rebuilding them, so highlights and ticks stay. The match is on the
// name without extension: " STEP " finds "footstep.wav", while "wav" does not.
void FileOperationWindow::OnSearchChanged(const std::string& text)
{
    if (allCells.empty()) return;
    const std::string keyword = tess::TrimWhiteSpace(text);
    for (auto* cell : allCells) cell->GetNode().SetActive(tess::ContainsIgnoringCase(cell->GetDisplayName(), keyword));
}

// Only hides the node. The selection and the sound stay in the members, which lets Save close
// first and read them afterwards.
void FileOperationWindow::Close()
{
    if (GetNode().ActiveSelf()) GetNode().SetActive(false);
}

// Keeps everything before the last slash: "UI/Click/step.wav" gives "UI/Click", and "step.wav"
// gives an empty string.
std::string FileOperationWindow::ExtractAssetPath(const std::string& relativePath)
{
    const size_t slash = relativePath.rfind('/');
    return slash == std::string::npos ? std::string() : relativePath.substr(0, slash);
}

// Searches only the open folder, which is enough for a single pick because each move clears it.
// Folders are skipped, and of "step.ogg" and "step.wav" the first in the tree's order is returned.
std::shared_ptr<DirNode> FileOperationWindow::FindFileNodeByDisplayName(const std::string& displayName) const
{
    if (!currentDir || !currentDir->children) return nullptr;
    for (const auto& child : *currentDir->children)
        if (!child->isDir && WithoutExtension(child->name) == displayName) return child;
    return nullptr;
}

// Closes the window even if nothing was picked. A single pick is a row, so its path is looked up
// through its display name.
void FileOperationWindow::Save()
{
    Close();
    std::vector<std::string> picked;
    if (isMultiSelectMode) {
        // A copy is taken because opening the window again clears the shared list.
        picked = *selectedFiles;
    } else if (currentSingleSelectedCell) {
        if (auto node = FindFileNodeByDisplayName(currentSingleSelectedCell->GetDisplayName()))
            picked.push_back(node->relativePath);
    }
    if (picked.empty()) {
        AudioPluginLogger::LogWarning("没有选中任何文件");
        return;
    }
    SaveSelection(std::move(picked)).Detach();
}

// Loads both config collections, adds the picked files to the sound and to the asset records, and
// exports everything in one call. The paths are taken by value, so the task owns them after Save
// has returned.
tess::Task<void> FileOperationWindow::SaveSelection(std::vector<std::string> picked)
{
    AudioPluginLogger::Log(fmt::format("[保存] 准备保存 {} 个文件", picked.size()));
    for (const auto& path : picked) AudioPluginLogger::Log("[保存] 选中的文件: " + path);
    auto assets = AudioCustomPlugin::LoadSoundAssetConfigs();
    // A collection that can't be loaded is replaced by an empty one, so the code below can use
    // both pointers freely.
    if (!assets) assets = std::make_shared<SoundAssetConfigCollection>();
    auto sounds = AudioCustomPlugin::LoadSoundConfigs();
    if (!sounds) sounds = std::make_shared<SoundConfigCollection>();
    SoundConfigPtr sound = m_currentSoundConfig;
    const std::string group = m_currentSoundGroup;
    if (!sound) {
        AudioPluginLogger::LogError("[保存] m_currentSoundConfig 为 null!");
    } else {
        AudioPluginLogger::Log(
            fmt::format("[保存] 当前SoundConfig: ID={}, Name={}", sound->Id, sound->Name.value_or("")));
        std::vector<std::string> names = sound->AssetNames.value_or(std::vector<std::string>{});
        AudioPluginLogger::Log(fmt::format("[保存] 原有AssetNames数量: {}", names.size()));
        if (!names.empty()) AudioPluginLogger::Log("[保存] 原有AssetNames: " + Join(names));
        const bool replace = !m_replacingAssetName.empty();
        if (replace) AudioPluginLogger::Log("[保存] 替换模式: 将替换资源 " + m_replacingAssetName);
        for (const auto& path : picked) {
            const std::string fileName = WithoutExtension(FileName(path));
            AudioPluginLogger::Log("[保存] 处理文件: relativePath=" + path + ", fileName=" + fileName);
            // Replacing keeps the asset's place in the list: with "b" replaced by "x", [a, b, c]
            // becomes [a, x, c]. If the name isn't in the list, the list stays as it is.
            if (replace) {
                auto it = std::find(names.begin(), names.end(), m_replacingAssetName);
                if (it != names.end()) {
                    *it = fileName;
                    AudioPluginLogger::Log("[保存] 替换资源: " + m_replacingAssetName + " -> " + fileName);
                } else {
                    AudioPluginLogger::LogWarning("[保存] 未找到要替换的资源: " + m_replacingAssetName);
                }
            } else if (std::find(names.begin(), names.end(), fileName) != names.end()) {
                AudioPluginLogger::Log("[保存] 文件已存在，跳过: " + fileName);
            } else {
                names.push_back(fileName);
                AudioPluginLogger::Log("[保存] 添加文件到AssetNames列表: " + fileName);
            }
            // Records are keyed by file name without folder or extension, and an existing one is
            // left alone, so settings already made for that asset survive. A new record for
            // "UI/step.wav" gets the key "step", AssetPath "UI" and Suffix "wav".
            if (!assets->Assets.contains(fileName)) {
                auto record = std::make_shared<SoundAssetConfig>();
                record->AssetPath = ExtractAssetPath(path);
                record->Suffix = Extension(path);
                record->Priority = 0;
                record->Volume = 1;
                record->Loop = 0;
                record->Delay = 0;
                record->Passage = 1;
                AudioPluginLogger::Log("[保存] 创建新的SoundAssetConfig:");
                AudioPluginLogger::Log("[保存]   - fileName: " + fileName);
                AudioPluginLogger::Log("[保存]   - relativePath: " + path);
                AudioPluginLogger::Log("[保存]   - AssetPath: " + *record->AssetPath);
                AudioPluginLogger::Log("[保存]   - Suffix: " + *record->Suffix);
                assets->Assets[fileName] = record;
                AudioPluginLogger::Log(
                    fmt::format("[保存] 已添加到 allAssetConfigs.Assets 字典，当前总数: {}", assets->Assets.size()));
            } else {
                AudioPluginLogger::Log("[保存] SoundAssetConfig 已存在: " + fileName);
            }
        }
        // This writes through the pointer the window was opened with, so its other holders see the
        // new list before the export has run.
        sound->AssetNames = names;
        AudioPluginLogger::Log(fmt::format("[保存] 更新后AssetNames数量: {}", names.size()));
        AudioPluginLogger::Log("[保存] 更新后AssetNames: " + Join(names));

        // Sounds within a group are keyed by their ID as text, so 12 is looked up as "12".
        const std::string id = std::to_string(sound->Id);
        AudioPluginLogger::Log(fmt::format("[保存] 开始在SoundConfigs中查找ID={}的配置", id));
        AudioPluginLogger::Log("[保存] 目标分组: " + group);
        AudioPluginLogger::Log(fmt::format("[保存] SoundConfigs中有 {} 个分组", sounds->size()));
        auto g = sounds->find(group);
        if (g == sounds->end() || g->second.empty()) {
            AudioPluginLogger::LogError("[保存] 未找到分组 " + group + "，无法更新SoundConfigs.json");
            AudioPluginLogger::LogError("[保存] 未能更新ID为 " + id + " 的SoundConfig");
        } else {
            AudioPluginLogger::Log(fmt::format("[保存] 在分组 {} 中查找，包含 {} 个配置", group, g->second.size()));
            if (g->second.contains(id)) {
                AudioPluginLogger::Log("[保存] 找到配置! Group=" + group + ", ID=" + id);
                // The loaded table may hold a different object for this ID, so the edited one is
                // put in its place for the export. Only an existing entry is replaced; an unknown
                // ID is logged and not added.
                g.value()[id] = sound;
                AudioPluginLogger::Log("[保存] 更新后AssetNames: " + Join(names));
            } else {
                AudioPluginLogger::LogError("[保存] 在分组 " + group + " 中未找到ID为 " + id + " 的配置");
                AudioPluginLogger::LogError("[保存] 未能更新ID为 " + id + " 的SoundConfig");
            }
        }
    }
    AudioPluginLogger::Log(fmt::format("[保存] allAssetConfigs.Assets 总数: {}", assets->Assets.size()));
    AudioPluginLogger::Log(fmt::format("[保存] allSoundConfigs 分组数: {}", sounds->size()));
    AudioPluginLogger::Log("[保存] 准备调用 ExportAllConfigsAsync 保存配置文件");
    const bool saved = co_await AudioCustomPlugin::ExportAllConfigsAsync(sounds, assets);
    if (!saved) {
        AudioPluginLogger::LogError("[保存] 保存失败！");
        co_return;
    }
    AudioPluginLogger::Log("[保存] 保存成功！");
    // The main UI is told only after a successful export, and only if it exists at that moment.
    if (UIAudioCustomPlugin::instance) {
        UIAudioCustomPlugin::instance->RefreshAfterSave();
        AudioPluginLogger::Log("[保存] 已通知 UIAudioCustomPlugin 刷新数据");
    }
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
