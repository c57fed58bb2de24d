#include "game/platform/Platform.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "framework/base/GameFramework.h"
#include "game/monetization/VLIAP.h"
#include "game/platform/KWJni.h"
#include "game/platform/NBNimboMessenger.h"

NBNimboMessenger* Platform::NimboMessenger()
{
    if (auto* held = nimboMessenger.Get()) return held;
    if (NBNimboMessenger::applicationIsQuitting) return nullptr;
    auto* app = tess::Application::Current();
    tess::Scene* scene = app ? app->GetScene() : nullptr;
    if (!scene) return nullptr;
    tess::Node* found = scene->Root().FindDeep(NBNimboMessenger::kObjectName);
    if (found && found->ActiveInScene()) {
        nimboMessenger = found->AddComponent<NBNimboMessenger>();
    } else {
        tess::Node* node = scene->Root().CreateChild(NBNimboMessenger::kObjectName);
        nimboMessenger = node->AddComponent<NBNimboMessenger>();
        tess::GameFramework::KeepAcrossRestart(*node);
    }
    return nimboMessenger.Get();
}

void Platform::Init()
{
    if (isInited) return;
    isInited = true;
    if (!NimboMessenger()) tess::Log::Error("NimboMessenger Init Failed!");
    VLIAP::Instance().Init();
}

bool Platform::IsNoADs() { return KWJni::IsIAPNoAD(); }
