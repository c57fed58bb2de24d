// The base of every form: owns the form's canvas and keeps it, and every canvas nested in the
// form, sorted by the form's group depth and place in its group; stretches the form over its
// parent; its canvas's hit testing is the form's pointer input.
#pragma once

#include "framework/ui/UIForm.h"
#include "framework/ui/UIFormLogic.h"

#include <vector>

namespace tess {
class Canvas;
}

namespace Tessary2 {

class VexoForm : public tess::UIFormLogic {
public:
    static constexpr int DepthFactor = 5;  // sorting step a place in the group

    tess::Canvas* CachedCanvas() const { return m_cachedCanvas; }
    int OriginalDepth() const { return m_originalDepth; }
    void SetOriginalDepth(int depth) { m_originalDepth = depth; }
    // The canvas's sorting order now.
    int Depth() const;

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnDepthChanged(int uiGroupDepth, int depthInUIGroup) override;
    void SetRaycastEnabled(bool on);

private:
    tess::Canvas* m_cachedCanvas = nullptr;
    std::vector<tess::Canvas*> m_cachedCanvasContainer;  // scratch, emptied after each use
    int m_originalDepth = 0;                             // as authored
};

// Gives a form group its canvas, sorted at depth × 10.
class VexoGroupHelper final : public tess::UIGroupHelper {
public:
    static constexpr int DepthFactor = 10;
    void SetDepth(int depth) override;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    int m_depth = 0;
    tess::Canvas* m_cachedCanvas = nullptr;
};

}  // namespace Tessary2
