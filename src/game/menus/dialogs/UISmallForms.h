// The small forms on the way into and out of a game: the delete-progress dialog (2005), the tip
// that a new start replaces saved progress (3005), and the loading screen over the main page
// while a continued level is prepared (3008), which closes when the game is up or its entry is
// cancelled, running its close callback once; and a loading bar (2001) that follows the level's
// loading progress.
//
// Layouts: the dialogs' "Content" is the zoom target; "Close", "Cancel", "Delete", "Ok" buttons;
// the delete dialog's picture is "Icon"; the loading bar is the `Slider` on "Bar".
#pragma once

#include "engine/core/Scheduler.h"
#include "game/foundation/VexoFormEx.h"

#include <functional>
#include <memory>
#include <optional>

namespace tess {
class Node;
class RawImage;
class Slider;
}  // namespace tess

namespace Tessary2 {

class LevelData;

class UIDeleteLevelForm final : public VexoFormEx {
protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override { return true; }
    tess::Node* GetZoomRectTransform() override;

private:
    void OnClickDelete();
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    tess::RawImage* m_rawImageIcon = nullptr;  // a child: lives as long as the form
    std::shared_ptr<LevelData> m_levelData;
    // The whole picture of this opening; a late one of an earlier opening must not land.
    std::optional<tess::CancellationSource> m_loadCancellation;
};

class UIRestartTipsForm final : public VexoFormEx {
protected:
    void OnInit(const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override { return true; }
    tess::Node* GetZoomRectTransform() override;
};

class UILoadingLevelForm final : public VexoFormEx {
protected:
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;

private:
    void OnGameEntered(tess::Object*, tess::GameEventArgs&) { Close(); }
    std::function<void()> onLoadingLevelClose;
};

class UILoadingForm final : public VexoFormEx {
protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;

private:
    void OnProgress(tess::Object* sender, tess::GameEventArgs& e);
    tess::Slider* m_slider = nullptr;  // a child: lives as long as the form
};

}  // namespace Tessary2
