// The record of every native call: one JSON line {"time","class","method","args"} a call in
// `<data>/device/calls.jsonl`, the time in seconds of the game's clock since the start. Off
// unless asked for, bounded in size (the oldest half is dropped when it grows past the bound),
// and keys and tokens are masked before anything is written.
#pragma once

#include "engine/core/Json.h"

#include <cstdio>
#include <string>

namespace tess::device {

class CallLog {
public:
    static constexpr size_t kMaxBytes = 4 * 1024 * 1024;

    CallLog() = default;
    ~CallLog();
    CallLog(const CallLog&) = delete;
    CallLog& operator=(const CallLog&) = delete;

    // Starts writing to `path` (appending). An empty path stops.
    void Open(const std::string& path);
    bool IsOpen() const { return m_file != nullptr; }

    // `secretArgs` has bit i set when argument i is a key or token.
    void Write(const std::string& className, const std::string& method, const Json& args, uint32_t secretArgs = 0,
               double time = 0);

    // Masks members whose names say they hold a key, token, secret or password, at any depth.
    static Json Mask(const Json& value);
    static bool IsSecretName(const std::string& name);

private:
    void Trim();
    std::string m_path;
    FILE* m_file = nullptr;
    size_t m_bytes = 0;
};

}  // namespace tess::device
