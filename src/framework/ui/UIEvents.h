// Events of the UI component, fired on the event pool.
#pragma once

#include "framework/base/UserData.h"
#include "framework/event/GameEventArgs.h"

#include <string>

namespace tess {

class UIForm;

class OpenUIFormSuccessEventArgs final : public EventArgs<OpenUIFormSuccessEventArgs> {
public:
    int SerialId = 0;
    UIForm* Form = nullptr;  // valid while delivered, when the form still exists
    float Duration = 0;
    UserData Data;
    // SerialId and Duration keep their old values here, so the code that fills an event sets them
    // itself.
    void Clear() override
    {
        // The form may be destroyed after delivery, so the pointer is dropped with the event.
        Form = nullptr;
        Data = {};
    }
};

// Carries names instead of a form pointer, because a failed opening has no form to point to.
class OpenUIFormFailureEventArgs final : public EventArgs<OpenUIFormFailureEventArgs> {
public:
    int SerialId = 0;
    std::string UIFormAssetName;
    std::string UIGroupName;
    bool PauseCoveredUIForm = false;
    std::string ErrorMessage;
    UserData Data;
    void Clear() override { Data = {}; }
};

class OpenUIFormUpdateEventArgs final : public EventArgs<OpenUIFormUpdateEventArgs> {
public:
    int SerialId = 0;
    std::string UIFormAssetName;
    float Progress = 0;
    UserData Data;
    void Clear() override { Data = {}; }
};

// Identifies the form by id and names: its instance may already be pooled, or open again under
// another id.
class CloseUIFormCompleteEventArgs final : public EventArgs<CloseUIFormCompleteEventArgs> {
public:
    int SerialId = 0;
    std::string UIFormAssetName;
    std::string UIGroupName;
    UserData Data;
    void Clear() override { Data = {}; }
};

}  // namespace tess
