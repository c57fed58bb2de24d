// Events of dictionary reads, fired on the event pool.
#pragma once

#include "framework/base/UserData.h"
#include "framework/event/GameEventArgs.h"

#include <string>

namespace tess {

class LoadDictionarySuccessEventArgs final : public EventArgs<LoadDictionarySuccessEventArgs> {
public:
    std::string DictionaryAssetName;
    float Duration = 0;
    UserData Data;
    void Clear() override { Data = {}; }
};

// The dictionary's asset is loaded (progress 1); parsing follows.
class LoadDictionaryUpdateEventArgs final : public EventArgs<LoadDictionaryUpdateEventArgs> {
public:
    std::string DictionaryAssetName;
    float Progress = 0;
    UserData Data;
    void Clear() override { Data = {}; }
};

class LoadDictionaryFailureEventArgs final : public EventArgs<LoadDictionaryFailureEventArgs> {
public:
    std::string DictionaryAssetName;
    std::string ErrorMessage;
    UserData Data;
    void Clear() override { Data = {}; }
};

}  // namespace tess
