// A stand-in for the sound CDN on the loopback interface: files served from one folder, and the
// upload service writing into it. Nothing outside the folder can be read or written. Faults:
// garbage answers, slow answers, server errors (to every request, or to the downloads of files
// only), refused uploads of one file, or no server at all.
#pragma once

#include "engine/core/Json.h"
#include "engine/io/File.h"
#include "support/TestFolder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <httplib.h>
#include <map>
#include <mutex>
#include <set>
#include <stdlib.h>
#include <string>
#include <thread>
#include <vector>

namespace tess::test {

// Runs an HTTP server on its own thread and answers from a temporary folder, so a test can fill
// the folder, let the code under test talk to Base(), and then look at the files or at the
// recorded requests. Handlers run on the server's threads while the test calls the public methods.
// What both sides touch is therefore either atomic or guarded by m_mutex, and the recorded lists
// are handed out as copies.
class CdnServer {
public:
    // Slow holds the request for about three seconds and then answers an empty JSON object.
    // Garbage is a successful answer with an HTML body, so only a client that looks at the content
    // notices it. ServerError is 503, which a test can tell from the 500 of a refused upload.
    enum class Fault { None, Garbage, Slow, ServerError };

    CdnServer()
    {
        // Handlers for one HTTP method are tried in the order they were added. The listing must
        // come before the catch-all GET below, which would otherwise take its requests and look
        // for a file of that name.
        m_server.Get(R"(/it-api/tool/getCdnContents)",
                     [this](const httplib::Request& req, httplib::Response& res) { Listing(req, res); });
        m_server.Post("/it-api/tool/uploadCdnFile",
                      [this](const httplib::Request& req, httplib::Response& res) { Upload(req, res); });
        m_server.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
        // The system picks a free port, so servers can run side by side. Binding comes before the
        // thread starts, so m_port is set once and Base() can read it without a lock.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // The thread starts in the constructor's body, when all members are initialised. The wait
        // that follows keeps the constructor from returning before the server is running, and
        // stop() from being called before there is anything to stop.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CdnServer()
    {
        // Set before stop(), so that a handler sleeping in a Slow fault leaves its loop within
        // about 10 ms. Otherwise the join could wait for the full three seconds.
        m_stop = true;
        m_server.stop();
        m_thread.join();
    }

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // A base where nothing listens.
    static std::string Unreachable() { return "http://127.0.0.1:9"; }

    // Path below the CDN's root, "/"-separated.
    void Put(const std::string& path, const std::string& text)
    {
        auto file = m_root / path;
        std::filesystem::create_directories(file.parent_path());
        File::WriteAtomic(file, text, 0644);
    }
    bool Has(const std::string& path) const { return std::filesystem::exists(m_root / path); }
    std::string Read(const std::string& path) const { return File::ReadText(m_root / path); }
    Json ReadJson(const std::string& path) const { return Json::Parse(Read(path)); }

    // The fault stays until the next call. Both values change under one lock, so a request can't
    // see the new fault with the old scope.
    void SetFault(Fault fault, bool downloadsOnly = false)
    {
        std::lock_guard lock(m_mutex);
        m_fault = fault;
        m_downloadsOnly = downloadsOnly;
    }
    // Uploads of paths ending in `suffix` are answered 500.
    void RefuseUploadsOf(const std::string& suffix)
    {
        std::lock_guard lock(m_mutex);
        m_refused.insert(suffix);
    }
    // Counts every upload request that reaches the handler, including those answered with a fault
    // or refused.
    int Uploads() const { return m_uploads; }
    std::vector<std::string> UploadBodies()
    {
        std::lock_guard lock(m_mutex);
        return m_bodies;
    }
    std::vector<std::string> Fetched()
    {
        std::lock_guard lock(m_mutex);
        return m_fetched;
    }

private:
    // The file for a request path, or empty when it would leave the root.
    std::filesystem::path Confine(const std::string& path) const
    {
        // Joining an absolute path to m_root would drop m_root, hence the check for a leading
        // slash. The backslash is a separator on Windows only, and is refused everywhere so that
        // paths mean the same on each platform.
        if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return {};
        std::filesystem::path relative(path);
        // Compares whole components, so "UI/../x" gives an empty path while a file named "a..b" is
        // accepted.
        for (auto& part : relative)
            if (part == ".." || part == ".") return {};
        return m_root / relative;
    }
    // Returns true when the response is already filled in and the handler must return at once.
    // With m_downloadsOnly set, only Serve, which passes download = true, sees the fault.
    bool Faulted(httplib::Response& res, bool download = false)
    {
        Fault fault;
        {
            // The lock covers just the copy. Holding it through the slow answer would block
            // SetFault and the other handlers.
            std::lock_guard lock(m_mutex);
            fault = m_downloadsOnly && !download ? Fault::None : m_fault;
        }
        if (fault == Fault::Slow) {
            for (int i = 0; i < 300 && !m_stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("{}", "application/json");
            return true;
        }
        if (fault == Fault::Garbage) {
            res.set_content("<html>not what you asked for", "text/html");
            return true;
        }
        if (fault == Fault::ServerError) {
            res.status = 503;
            return true;
        }
        return false;
    }
    void Serve(const httplib::Request& req, httplib::Response& res)
    {
        {
            // Recorded before the fault and the 404, so Fetched() also lists downloads that
            // failed. The capture leaves out the leading slash, which gives the form Confine
            // accepts.
            std::lock_guard lock(m_mutex);
            m_fetched.push_back(req.matches[1]);
        }
        if (Faulted(res, true)) return;
        auto file = Confine(req.matches[1]);
        if (file.empty() || !std::filesystem::is_regular_file(file)) {
            res.status = 404;
            return;
        }
        res.set_content(File::ReadText(file), "application/octet-stream");
    }
    void Upload(const httplib::Request& req, httplib::Response& res)
    {
        // Counting and recording come first, so a test can see attempts that were then refused.
        // The checks after them run in a fixed order: fault, malformed request (400), refused
        // suffix (500), path outside the root (403).
        ++m_uploads;
        {
            std::lock_guard lock(m_mutex);
            m_bodies.push_back(req.body);
        }
        if (Faulted(res)) return;
        auto body = Json::TryParse(req.body);
        if (!body || !body->IsObject() || req.get_header_value("Content-Type") != "application/json") {
            res.status = 400;
            return;
        }
        const std::string path = body->GetString("path");
        {
            std::lock_guard lock(m_mutex);
            // The length check keeps the subtraction from wrapping below zero. For "UI/a.wav" and
            // the suffix "a.wav", 8 - 5 = 3, and the comparison starts at index 3.
            for (auto& suffix : m_refused)
                if (path.size() >= suffix.size() &&
                    path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
                    res.status = 500;
                    res.set_content("refused", "text/plain");
                    return;
                }
        }
        auto file = Confine(path);
        if (file.empty()) {
            res.status = 403;
            return;
        }
        std::filesystem::create_directories(file.parent_path());
        File::WriteAtomic(file, body->GetString("content"), 0644);
        res.set_content(R"({"code":0})", "application/json");
    }
    void Listing(const httplib::Request& req, httplib::Response& res)
    {
        if (Faulted(res)) return;
        const std::string searchDir = req.get_param_value("searchDir");
        auto dir = Confine(searchDir);
        if (dir.empty() || !std::filesystem::is_directory(dir)) {
            res.status = 404;
            return;
        }
        Json directories = Json::Array();
        Json files = Json::Array();
        for (auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            // Paths are relative to the root and not to the searched folder: searching "a/Sound"
            // lists "a/Sound/UI/x.wav". The searched folder itself is not among the entries, and
            // their order is whatever the file system gives.
            const std::string path = std::filesystem::relative(entry.path(), m_root).generic_string();
            const std::string name = entry.path().filename().string();
            if (entry.is_directory())
                directories.Push(Json{{"name", name}, {"path", path}});
            else if (entry.is_regular_file())
                files.Push(Json{{"name", name},
                                {"path", path},
                                {"size", int64_t(entry.file_size())},
                                {"modifiedTime", "2027-03-07T10:00:00Z"}});
        }
        res.set_content(Json{{"path", searchDir}, {"directories", directories}, {"files", files}}.Dump(),
                        "application/json");
    }

    httplib::Server m_server;
    TempDir m_folder{"tessary-cdn"};
    // Initialised from m_folder, so it must stay declared after it.
    const std::filesystem::path m_root = m_folder.Path();
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_uploads{0};
    // Guards m_fault, m_downloadsOnly, m_refused, m_bodies and m_fetched.
    std::mutex m_mutex;
    Fault m_fault = Fault::None;
    bool m_downloadsOnly = false;
    std::set<std::string> m_refused;
    std::vector<std::string> m_bodies;
    std::vector<std::string> m_fetched;
};

}  // namespace tess::test
