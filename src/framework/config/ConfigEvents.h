// Events of config reads, fired on the event pool.
#pragma once

#include "framework/base/UserData.h"
#include "framework/event/GameEventArgs.h"

#include <string>

namespace tess {

class LoadConfigSuccessEventArgs final : public EventArgs<LoadConfigSuccessEventArgs> {
public:
    std::string ConfigAssetName;
    float Duration = 0;
    UserData Data;
    // Drops just the user data, the one field that can keep other objects alive. The name and
    // duration stay, so a sender must set them after Acquire.
    void Clear() override { Data = {}; }
};

class LoadConfigFailureEventArgs final : public EventArgs<LoadConfigFailureEventArgs> {
public:
    std::string ConfigAssetName;
    std::string ErrorMessage;
    UserData Data;
    // The name and message likewise remain until the next sender overwrites them.
    void Clear() override { Data = {}; }
};

}  // namespace tess
