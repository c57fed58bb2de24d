// Small adapters between the game, the framework and the engine's log: the framework's log sink
// with its "Velmo" prefix, the game's version source, the procedure variable that carries a
// level, and the development log component that copies every log line to "outLog.txt".
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "framework/base/ReferencePool.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tessary2 {

class LevelData;

enum class FrameworkLogLevel { Debug, Info, Warning, Error, Fatal };

class CustomLogHelper {
public:
    // By level to the engine's log as "Velmo {message}" (debug in grey rich text); a fatal line is
    // raised as an Error(Framework) instead.
    static void Log(FrameworkLogLevel level, const std::string& message);
};

class JigsawPuzzleVersionHelper {
public:
    // The application's version as the platform reports it.
    static std::string GameVersion();
    // The build information's internal version; 0 without the built-in data component.
    static int InternalGameVersion();
};

// The state machine's variable "LevelData": a pooled holder of one level.
class VarLevelData final : public tess::IReference {
public:
    static std::shared_ptr<VarLevelData> From(std::shared_ptr<LevelData> level);
    std::shared_ptr<LevelData> Value() const { return m_Value; }
    operator std::shared_ptr<LevelData>() const { return m_Value; }
    void Clear() override { m_Value.reset(); }

private:
    std::shared_ptr<LevelData> m_Value;
};

// Placed in a scene during development: writes every log line to "outLog.txt" in the folder
// given (the data folder when empty), emptied at each start, and keeps the last errors with their
// stacks for a screen.
class DebugLogger final : public tess::Component {
public:
    static constexpr int MAX_DUMP_STACK_LINE = 6;
    static constexpr size_t kMaxScreenLines = 21;

    std::string m_DumpPath;
    bool m_Dump2Screen = false;
    bool m_Dump2File = true;

    ~DebugLogger() override;

    void InitDebuggerLog(const std::string& dumpPath, bool dump2File, bool dump2Screen);
    void HandleLog(const std::string& logString, const std::string& stackTrace, tess::LogLevel type);
    // One screen line of the texts joined with ", "; the oldest goes past 21.
    static void SaveLog(const std::vector<std::string>& objs);
    // The caller's frames above this one, at most five, as "file: method() :[line]" lines.
    static std::string DumpStack();

    // Writes the waiting lines; a failure stops the pass, keeps the rest queued and is raised.
    void WriteWaitingLines();
    const std::string& OutPath() const { return m_outPath; }
    static std::vector<std::string> ScreenLines();
    static size_t WaitingLines();

protected:
    void OnStart() override;
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // While lines wait to be written; those logged while the game sleeps go with the next frame.
    double NextUpdate() const override
    {
        return m_Dump2File && WaitingLines() > 0 ? tess::Time::kEveryFrame : tess::Time::kNever;
    }

private:
    static inline std::mutex s_mutex;  // log lines may come from any thread
    static inline std::vector<std::string> m_Lines;
    static inline std::vector<std::string> m_WriteTxt;
    std::string m_outPath;
    tess::Connection m_listener;
};

}  // namespace Tessary2
