// Web requests and downloads over the engine's HTTP. Each request gets a serial id at once and is
// answered by event on the main thread (start, then success or failure; downloads also report
// their progress). An answer whose status is not 2xx is a failure, not an exception.
#pragma once

#include "framework/base/FrameworkComponent.h"
#include "framework/base/UserData.h"
#include "framework/event/GameEventArgs.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tess {

struct HttpResponse;

enum class WebTaskStatus { Todo, Doing, Done, Error };

// What every web-request event carries.
template <class Self> class WebRequestEventArgs : public EventArgs<Self> {
public:
    int SerialId = 0;
    std::string WebRequestUri;
    UserData Data;
    void Clear() override { Data = {}; }
};

class WebRequestStartEventArgs final : public WebRequestEventArgs<WebRequestStartEventArgs> {};

class WebRequestSuccessEventArgs final : public WebRequestEventArgs<WebRequestSuccessEventArgs> {
public:
    std::string Bytes;  // the response body
    void Clear() override
    {
        Bytes.clear();
        Data = {};
    }
};

class WebRequestFailureEventArgs final : public WebRequestEventArgs<WebRequestFailureEventArgs> {
public:
    std::string ErrorMessage;
};

class WebRequestComponent final : public FrameworkComponent {
public:
    using FormFields = std::vector<std::pair<std::string, std::string>>;

    ~WebRequestComponent() override;

    // Seconds for a whole request.
    float Timeout() const { return m_timeout; }
    void SetTimeout(float seconds) { m_timeout = seconds; }

    // A GET, or a POST of `postData` when it is given.
    int AddWebRequest(const std::string& uri, std::optional<std::string> postData = std::nullopt,
                      const std::string& tag = {}, int priority = 0, const UserData& userData = {});
    // A POST of form fields (application/x-www-form-urlencoded).
    int AddWebRequest(const std::string& uri, const FormFields& form, const std::string& tag = {}, int priority = 0,
                      const UserData& userData = {});
    // Drops the request; no event follows. False for an unknown id.
    bool RemoveWebRequest(int serialId);
    void RemoveAllWebRequests();
    std::optional<WebTaskStatus> GetStatus(int serialId) const;
    size_t Count() const { return m_tasks.size(); }

private:
    struct Request {
        std::string uri;
        int httpId = 0;
        UserData userData;
        WebTaskStatus status = WebTaskStatus::Todo;
    };
    int Start(const std::string& uri, std::optional<std::string> body, std::string contentType,
              const UserData& userData);
    void Answer(int serialId, const HttpResponse& response);

    float m_timeout = 30;
    std::map<int, Request> m_tasks;
    int m_serial = 0;
};

// -- downloads --

// What every download event carries; `CurrentLength` is the bytes received so far.
template <class Self> class DownloadEventArgs : public EventArgs<Self> {
public:
    int SerialId = 0;
    std::string DownloadPath;
    std::string DownloadUri;
    int64_t CurrentLength = 0;
    UserData Data;
    void Clear() override { Data = {}; }
};

class DownloadStartEventArgs final : public DownloadEventArgs<DownloadStartEventArgs> {};
class DownloadUpdateEventArgs final : public DownloadEventArgs<DownloadUpdateEventArgs> {};
class DownloadSuccessEventArgs final : public DownloadEventArgs<DownloadSuccessEventArgs> {};

class DownloadFailureEventArgs final : public DownloadEventArgs<DownloadFailureEventArgs> {
public:
    std::string ErrorMessage;
};

class DownloadComponent final : public FrameworkComponent {
public:
    ~DownloadComponent() override;

    float Timeout() const { return m_timeout; }
    void SetTimeout(float seconds) { m_timeout = seconds; }

    // Fetches `uri` into the file `downloadPath`, which appears whole or not at all.
    int AddDownload(const std::string& downloadPath, const std::string& downloadUri, const std::string& tag = {},
                    int priority = 0, const UserData& userData = {});
    bool RemoveDownload(int serialId);
    void RemoveAllDownloads();
    std::optional<WebTaskStatus> GetStatus(int serialId) const;
    size_t Count() const { return m_tasks.size(); }

private:
    struct Download {
        std::string path;
        std::string uri;
        int httpId = 0;
        UserData userData;
        WebTaskStatus status = WebTaskStatus::Todo;
        bool started = false;
    };
    void Progress(int serialId, int64_t received);
    void Answer(int serialId, const HttpResponse& response);

    float m_timeout = 30;
    std::map<int, Download> m_tasks;
    int m_serial = 0;
};

}  // namespace tess
