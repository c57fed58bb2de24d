/*
 * Connects the framework's and the game's types to the engine log and keeps a development copy of
 * it. DebugLogger listens to the log: HandleLog queues a line under the shared mutex, and OnUpdate
 * later appends the queue to the file, so logging threads do no file work. Errors also go to
 * SaveLog for the screen. The queue and the screen lines are static, shared by the instances, and
 * touched only with the mutex held.
 */
#include "game/foundation/LogHelpers.h"

#include "game/platform/KWJni.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include "engine/core/Error.h"
#include "engine/io/File.h"
#include "framework/base/FrameworkComponent.h"

#include <cstdio>
#include <execinfo.h>
#include <fmt/format.h>

namespace Tessary2 {

void CustomLogHelper::Log(FrameworkLogLevel level, const std::string& message)
{
    // The finished line is passed as an argument, not as the format, so braces in a message are
    // not read as placeholders.
    std::string line = "Velmo " + message;
    switch (level) {
    case FrameworkLogLevel::Debug: tess::Log::Debug("<color=#888888>{}</color>", line); break;
    case FrameworkLogLevel::Info: tess::Log::Info("{}", line); break;
    case FrameworkLogLevel::Warning: tess::Log::Warn("{}", line); break;
    case FrameworkLogLevel::Error: tess::Log::Error("{}", line); break;
    default: tess::Throw(tess::ErrorKind::Framework, "CustomLogHelper", line);
    }
}

std::string JigsawPuzzleVersionHelper::GameVersion() { return KWJni::GetAppVersion().value_or(""); }

int JigsawPuzzleVersionHelper::InternalGameVersion()
{
    return GameEntry::BuiltinData ? GameEntry::BuiltinData->GetBuildInfo().InternalGameVersion : 0;
}

std::shared_ptr<VarLevelData> VarLevelData::From(std::shared_ptr<LevelData> level)
{
    // The pooled object leaves its unique_ptr and gets a deleter that gives it back to the
    // ReferencePool instead of deleting it, once the last shared_ptr is gone.
    auto var =
        std::shared_ptr<VarLevelData>(tess::ReferencePool::Acquire<VarLevelData>().release(), [](VarLevelData* v) {
            tess::ReferencePool::Release(std::unique_ptr<tess::IReference>(v));
        });
    var->m_Value = std::move(level);
    return var;
}

DebugLogger::~DebugLogger() = default;

void DebugLogger::OnStart() { InitDebuggerLog(m_DumpPath, m_Dump2File, m_Dump2Screen); }

void DebugLogger::InitDebuggerLog(const std::string& dumpPath, bool dump2File, bool dump2Screen)
{
    m_DumpPath = dumpPath;
    m_Dump2File = dump2File;
    m_Dump2Screen = dump2Screen;
    m_outPath = (dumpPath.empty() ? tess::Framework::PersistentDataPath() : dumpPath) + "/outLog.txt";
    // Disconnected first, so that a call with both flags off leaves no listener behind.
    m_listener.Disconnect();
    // Each initialisation with file output starts a new file, since the writer only appends.
    if (dump2File) tess::File::Delete(m_outPath);
    if (dump2File || dump2Screen)
        m_listener = tess::Log::Listeners().Connect(
            *this, [this](tess::LogLevel level, const std::string& message, const std::string& stack) {
                HandleLog(message, stack, level);
            });
}

void DebugLogger::HandleLog(const std::string& logString, const std::string& stackTrace, tess::LogLevel type)
{
    {
        // The lock ends with this block because SaveLog takes the same mutex, which is not
        // recursive; holding it across those calls would deadlock.
        std::lock_guard lock(s_mutex);
        m_WriteTxt.push_back(logString);
    }
    if (type == tess::LogLevel::Error || type == tess::LogLevel::Exception) {
        SaveLog({logString});
        SaveLog({stackTrace});
    }
}

void DebugLogger::SaveLog(const std::vector<std::string>& objs)
{
    std::string line;
    for (size_t i = 0; i < objs.size(); ++i) line += (i ? ", " : "") + objs[i];
    std::lock_guard lock(s_mutex);
    // Removing the oldest before adding keeps the list at 21 entries or fewer. An error takes two
    // entries, its message and its stack.
    if (m_Lines.size() >= kMaxScreenLines) m_Lines.erase(m_Lines.begin());
    m_Lines.push_back(std::move(line));
}

std::vector<std::string> DebugLogger::ScreenLines()
{
    std::lock_guard lock(s_mutex);
    return m_Lines;
}

size_t DebugLogger::WaitingLines()
{
    std::lock_guard lock(s_mutex);
    return m_WriteTxt.size();
}

void DebugLogger::OnUpdate(float)
{
    if (m_Dump2File) WriteWaitingLines();
}

void DebugLogger::WriteWaitingLines()
{
    std::vector<std::string> snapshot;
    {
        std::lock_guard lock(s_mutex);
        // Works on a copy so that the mutex is free during file access. Lines logged meanwhile
        // wait for the next pass.
        snapshot = m_WriteTxt;
    }
    for (auto& line : snapshot) {
        std::FILE* file = std::fopen(m_outPath.c_str(), "a");
        if (!file) tess::Throw(tess::ErrorKind::IO, "DebugLogger", "Could not open '" + m_outPath + "' to append.");
        bool ok = std::fputs(line.c_str(), file) >= 0 && std::fputs("\n", file) >= 0;
        // The file is closed even after a failed write, and the result of fclose counts too,
        // because buffered output may fail only then.
        ok = std::fclose(file) == 0 && ok;
        if (!ok) tess::Throw(tess::ErrorKind::IO, "DebugLogger", "Could not write to '" + m_outPath + "'.");
        std::lock_guard lock(s_mutex);
        // Removed only after the line is written, so a throw above leaves it first in the queue
        // for another try. HandleLog adds at the back, so the front is still the line just
        // written.
        if (!m_WriteTxt.empty()) m_WriteTxt.erase(m_WriteTxt.begin());
    }
}

std::string DebugLogger::DumpStack()
{
    void* frames[MAX_DUMP_STACK_LINE + 1];
    int count = backtrace(frames, MAX_DUMP_STACK_LINE + 1);
    char** symbols = backtrace_symbols(frames, count);
    std::string text;
    // Frame 0 is this function; the five above it follow. The binary does not keep line numbers.
    for (int i = 1; i < count && symbols; ++i) {
        std::string symbol = symbols[i];
        // A symbol such as "./game(_Z3runv+0x1c) [0x55]" gives the file "./game" and the method
        // "_Z3runv", still mangled. Without a parenthesis the whole text becomes the file and the
        // method stays empty.
        auto open = symbol.find('('), plus = symbol.find('+', open);
        std::string file = symbol.substr(0, open);
        std::string method =
            open != std::string::npos && plus != std::string::npos ? symbol.substr(open + 1, plus - open - 1) : "";
        text += fmt::format("{0}: {1}() :[{2}]\n", file, method, 0);
    }
    // backtrace_symbols returns a single allocated block, so only the array is freed, not its
    // strings; freeing null does nothing.
    std::free(symbols);
    return text;
}

}  // namespace Tessary2
