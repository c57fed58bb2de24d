// The file window lets the designer pick audio files from the CDN's sound folder, to add them to a
// sound or to put one in place of an asset. Each opening downloads the folder's listing again; the
// window shows one folder at a time with breadcrumbs, back and home, and an optional search, and
// previews a file when it is clicked. Random sounds may pick several files at once. Saving writes
// the sound's asset list and new asset records to the CDN through the export.
//
// Children by name: "Back", "Home", "Select" (multi-select switch), "Save", "Close", "Search"
// (buttons), "Save/Bg" (shown while nothing is picked), "Save/Label", "SearchInput", "Path" (the
// breadcrumbs), "List" (a scroll view) with its content "List/Content", "Empty" (shown for an
// empty folder) and the cell template "CellTemplate", which lies outside the content. A cell's
// children: "File" with "File/Name", "Folder" with "Folder/Name" and "Folder/Arrow", "Highlight",
// "Tick" and "TickBox".
#pragma once

#include "game/audio/SoundConfig.h"
#include "game/audio/SoundDirFileDeSerializer.h"
#include "game/audio/ToolNodes.h"

#include "engine/core/Task.h"

#include <functional>
#include <optional>

namespace Rizuvuvidi::AudioPlugin::Runtime {

class FileBrowserCell : public tess::Component {
public:
    std::function<void(std::shared_ptr<DirNode>)> onFolderClicked;
    std::function<void(std::shared_ptr<DirNode>)> onFileClicked;

    void SetData(std::shared_ptr<DirNode> nodeData, bool isMultiSelectMode,
                 std::shared_ptr<std::vector<std::string>> selectedFilesList);
    void RefreshSelectionState();
    void SetMultiSelectMode(bool isMultiSelectMode);
    void SetSingleSelectHighlight(bool highlight);
    bool IsSingleSelectHighlighted() const;
    // The node's name without its last extension; empty without a node.
    std::string GetDisplayName() const;
    const std::shared_ptr<DirNode>& NodeData() const { return m_nodeData; }

protected:
    void OnCreate() override;

private:
    void Bind();
    void Clicked();

    tess::Node* m_com_file = nullptr;
    tess::Node* m_com_folder = nullptr;
    tess::Text* m_txt_fileName = nullptr;
    tess::Text* m_txt_folderName = nullptr;
    tess::Node* m_folderArrowIcon = nullptr;
    tess::Node* singleSelect = nullptr;
    tess::Node* multiSelect = nullptr;
    tess::Node* multiBgNode = nullptr;
    std::shared_ptr<DirNode> m_nodeData;
    bool m_isMultiSelectMode = false;
    std::shared_ptr<std::vector<std::string>> selectedFiles;
    bool m_bound = false;
};

class FileOperationWindow : public tess::Component {
public:
    glm::vec4 multiSelectActiveColor{0.13f, 0.83f, 0.93f, 1};
    glm::vec4 multiSelectInactiveColor{0.5f, 0.5f, 0.5f, 1};

    // `replacingAssetName` empty: add mode.
    void Open(SoundConfigPtr soundConfig, const std::string& soundGroup, const std::string& replacingAssetName);
    void Initialize(std::optional<DirectoryTree> directoryTree);
    void OpenFileOperationWindow() { Initialize(m_directoryTree); }
    std::vector<std::string> GetSelectedFiles() const { return *selectedFiles; }
    // The first folder below the sound root that holds the file, or empty for a file at the root.
    static std::string ExtractAssetPath(const std::string& relativePath);
    std::shared_ptr<DirNode> FindFileNodeByDisplayName(const std::string& displayName) const;

    bool IsShown() const;
    bool IsMultiSelectMode() const { return isMultiSelectMode; }
    const std::vector<FileBrowserCell*>& Cells() const { return allCells; }
    const std::shared_ptr<DirNode>& CurrentDir() const { return currentDir; }
    bool IsListing() const { return m_listing; }

    // The buttons' operations, as a tap calls them.
    void GoBack();
    void GoHome();
    void ToggleMultiSelect();
    void Save();
    void ToggleSearch();
    void Close();

protected:
    void OnCreate() override;

private:
    void Bind();
    tess::Task<void> DownloadListing(uint64_t opening);
    tess::Task<void> SaveSelection(std::vector<std::string> picked);
    void Render();
    void UpdateBreadcrumbs();
    void UpdateBackButton();
    void UpdateSaveButton();
    void ClearSingleSelect();
    void AfterMove();
    void OnFolderClicked(std::shared_ptr<DirNode> folder);
    void OnFileClicked(std::shared_ptr<DirNode> file);
    void OnSearchChanged(const std::string& text);
    void Preview(const DirNode& file);

    tess::Button* btn_back = nullptr;
    tess::Button* btn_home = nullptr;
    tess::Button* btn_select = nullptr;
    tess::Button* btn_save = nullptr;
    tess::Button* btn_close = nullptr;
    tess::Button* btn_search = nullptr;
    tess::Node* img_saveBg = nullptr;
    tess::Text* txt_save = nullptr;
    tess::InputField* inputField_search = nullptr;
    tess::Text* text_path = nullptr;
    tess::ScrollView* m_scrollView = nullptr;
    tess::Node* scrollContent = nullptr;
    tess::Node* m_cellTemplate = nullptr;
    tess::Node* m_empty = nullptr;  // says so for a folder without entries
    bool m_bound = false;

    SoundConfigPtr m_currentSoundConfig;
    std::string m_currentSoundGroup;
    std::string m_replacingAssetName;
    std::optional<DirectoryTree> m_directoryTree;
    std::shared_ptr<DirNode> rootDir;
    std::shared_ptr<DirNode> currentDir;
    std::vector<std::shared_ptr<DirNode>> pathStack;
    bool isMultiSelectMode = false;
    std::shared_ptr<std::vector<std::string>> selectedFiles = std::make_shared<std::vector<std::string>>();
    FileBrowserCell* currentSingleSelectedCell = nullptr;
    std::vector<FileBrowserCell*> allCells;
    uint64_t m_opening = 0;  // each opening's listing; a hidden window drops the one it started
    bool m_listing = false;
};

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
