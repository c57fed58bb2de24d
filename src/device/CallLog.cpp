/*
 * Appends one masked line for each call to a file and cuts the file down when it grows too big. A
 * null m_file means the log is off: Write then returns at once, and only Open sets it. m_bytes
 * follows the file's size, so that Write knows when to call Trim, which rewrites the file and goes
 * back through Open.
 */
#include "device/CallLog.h"

#include "engine/core/Log.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace tess::device {

namespace {
constexpr const char* kMasked = "***";
}

CallLog::~CallLog() { Open({}); }

void CallLog::Open(const std::string& path)
{
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_path = path;
    m_bytes = 0;
    if (path.empty()) return;
    m_file = std::fopen(path.c_str(), "a");
    if (!m_file) {
        Log::Warn("The native call log {} cannot be written; calls are not logged", path);
        return;
    }
    struct stat st{};
    // Appending keeps the lines of earlier runs, so their size counts toward kMaxBytes from the
    // start.
    if (::stat(path.c_str(), &st) == 0) m_bytes = static_cast<size_t>(st.st_size);
}

bool CallLog::IsSecretName(const std::string& name)
{
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"token", "key", "secret", "password", "passwd", "auth", "credential", "signature"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

Json CallLog::Mask(const Json& value)
{
    if (value.IsObject()) {
        Json out = Json::Object();
        value.ForEachMember([&](const std::string& k, const Json& v) {
            // A null stays null even under a secret name, so the log still shows that no value was
            // given.
            out[k] = IsSecretName(k) && !v.IsNull() ? Json(kMasked) : Mask(v);
        });
        return out;
    }
    if (value.IsArray()) {
        Json out = Json::Array();
        value.ForEach([&](const Json& v) { out.Push(Mask(v)); });
        return out;
    }
    if (value.IsString()) {
        // A JSON text inside a text argument is masked too.
        if (auto parsed = Json::TryParse(value.AsString())) return Json(Mask(*parsed).Dump());
    }
    return value;
}

void CallLog::Write(const std::string& className, const std::string& method, const Json& args, uint32_t secretArgs,
                    double time)
{
    if (!m_file) return;
    Json masked = Json::Array();
    for (size_t i = 0; i < args.Size(); ++i) {
        // The bound on i comes first, because shifting a 32-bit value by 32 or more is undefined.
        // With secretArgs 2, argument 1 is masked whole and the others go through Mask.
        bool secret = i < 32 && (secretArgs >> i) & 1u;
        masked.Push(secret && !args[i].IsNull() ? Json(kMasked) : Mask(args[i]));
    }
    Json line{{"time", std::round(time * 1000) / 1000}, {"class", className}, {"method", method}, {"args", masked}};
    std::string text = line.Dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), m_file);
    std::fflush(m_file);
    m_bytes += text.size();
    if (m_bytes > kMaxBytes) Trim();
}

void CallLog::Trim()
{
    // Keep the newer half, from a line start.
    std::fclose(m_file);
    // Open closes whatever file is still set, so a pointer left here would be closed twice.
    m_file = nullptr;
    std::ifstream in(m_path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    // With three lines of 5 bytes each, line end included, the search starts at byte 7, finds the
    // line end at 9 and keeps the third line. If no line end follows the middle, nothing is kept.
    size_t cut = text.find('\n', text.size() / 2);
    std::string kept = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
    out << kept;
    out.close();
    Open(m_path);
}

}  // namespace tess::device
