// A static file server on the loopback interface for tests of downloads.
#pragma once

#include <chrono>
#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tess::test {

// A static file server on the loopback interface. Files can be swapped for faults: a body that
// is cut short, one of the right length with other bytes, a missing one, or a connection that is
// dropped half-way.
class LoopbackServer {
public:
    enum class Fault { None, Truncate, WrongBytes, Missing, Drop };

    LoopbackServer()
    {
        m_server.Get(R"(/Android/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::string path = req.matches[1];
            std::lock_guard lock(m_mutex);
            ++m_requests[path];
            auto it = m_files.find(path);
            Fault fault = m_faults.count(path) ? m_faults[path] : Fault::None;
            if (it == m_files.end() || fault == Fault::Missing) {
                res.status = 404;
                return;
            }
            std::string body = it->second;
            if (fault == Fault::Truncate) body.resize(body.size() / 2);
            if (fault == Fault::WrongBytes) body[0] ^= 0x5a;
            if (fault == Fault::Drop) {
                auto half = std::make_shared<std::string>(body.substr(0, body.size() / 2));
                res.set_content_provider(body.size(), "application/octet-stream",
                                         [half](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset == 0) sink.write(half->data(), half->size());
                                             return false;  // the connection goes before the rest
                                         });
                return;
            }
            res.set_content(body, "application/octet-stream");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer()
    {
        m_server.stop();
        m_thread.join();
    }
    std::string Prefix() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/Android/"; }

    void Put(const std::string& path, std::string body)
    {
        std::lock_guard lock(m_mutex);
        m_files[path] = std::move(body);
    }
    void SetFault(const std::string& path, Fault fault)
    {
        std::lock_guard lock(m_mutex);
        m_faults[path] = fault;
    }
    void ClearFaults()
    {
        std::lock_guard lock(m_mutex);
        m_faults.clear();
    }
    int Requests(const std::string& path)
    {
        std::lock_guard lock(m_mutex);
        return m_requests[path];
    }
    void ResetCounts()
    {
        std::lock_guard lock(m_mutex);
        m_requests.clear();
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_files;
    std::map<std::string, Fault> m_faults;
    std::map<std::string, int> m_requests;
};

}  // namespace tess::test
