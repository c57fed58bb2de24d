// Events of the resource system, fired on the event pool (delivered the next frame).
#pragma once

#include "framework/event/GameEventArgs.h"

#include <cstdint>
#include <string>

namespace tess {

// A file of a group is about to be fetched (again, on a retry).
class ResourceUpdateStartEventArgs final : public EventArgs<ResourceUpdateStartEventArgs> {
public:
    // Held as owned strings and not views: handlers run a frame after the event is fired, when the
    // sender's own text may be gone.
    std::string Name;  // the stored file
    std::string DownloadUri;
    int64_t CurrentLength = 0;
    int64_t CompressedLength = 0;
    int RetryCount = 0;
    // Leaves the members as they are, so the sender has to set each of them on an object that has
    // been used before.
    void Clear() override {}
};

class ResourceUpdateChangedEventArgs final : public EventArgs<ResourceUpdateChangedEventArgs> {
public:
    std::string Name;
    std::string DownloadUri;
    int64_t CurrentLength = 0;
    int64_t CompressedLength = 0;
    void Clear() override {}
};

class ResourceUpdateSuccessEventArgs final : public EventArgs<ResourceUpdateSuccessEventArgs> {
public:
    std::string Name;
    std::string DownloadPath;
    std::string DownloadUri;
    int64_t Length = 0;
    int64_t CompressedLength = 0;
    void Clear() override {}
};

class ResourceUpdateFailureEventArgs final : public EventArgs<ResourceUpdateFailureEventArgs> {
public:
    std::string Name;
    std::string DownloadUri;
    int RetryCount = 0;
    int TotalRetryCount = 0;
    std::string ErrorMessage;
    void Clear() override {}
};

class ResourceVerifyStartEventArgs final : public EventArgs<ResourceVerifyStartEventArgs> {
public:
    int Count = 0;
    // 64 bits wide, since a sum over many files can pass the 2,147,483,647 that a 32-bit int
    // holds.
    int64_t TotalLength = 0;
    void Clear() override {}
};

class ResourceVerifySuccessEventArgs final : public EventArgs<ResourceVerifySuccessEventArgs> {
public:
    std::string Name;
    int64_t Length = 0;
    void Clear() override {}
};

// Carries the name alone, unlike the success event with its length: a handler that wants more
// about the file has to look it up by that name.
class ResourceVerifyFailureEventArgs final : public EventArgs<ResourceVerifyFailureEventArgs> {
public:
    std::string Name;
    void Clear() override {}
};

}  // namespace tess
