#include "framework/web/WebRequestComponent.h"

#include "engine/core/Log.h"
#include "engine/io/Http.h"
#include "framework/event/EventComponent.h"

#include <filesystem>

namespace tess {

namespace {
void Fire(Object* sender, std::unique_ptr<GameEventArgs> e)
{
    if (auto* events = Framework::Get<EventComponent>()) {
        events->Fire(sender, std::move(e));
    } else {
        ReferencePool::Release(std::move(e));
    }
}

std::string UrlEncode(std::string_view text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

WebRequestComponent::~WebRequestComponent() { RemoveAllWebRequests(); }

int WebRequestComponent::AddWebRequest(const std::string& uri, std::optional<std::string> postData, const std::string&,
                                       int, const UserData& userData)
{
    return Start(uri, std::move(postData), "application/octet-stream", userData);
}

int WebRequestComponent::AddWebRequest(const std::string& uri, const FormFields& form, const std::string&, int,
                                       const UserData& userData)
{
    std::string body;
    for (auto& [name, value] : form) {
        if (!body.empty()) body += '&';
        body += UrlEncode(name) + "=" + UrlEncode(value);
    }
    return Start(uri, std::move(body), "application/x-www-form-urlencoded", userData);
}

int WebRequestComponent::Start(const std::string& uri, std::optional<std::string> body, std::string contentType,
                               const UserData& userData)
{
    if (uri.empty()) Throw(ErrorKind::Framework, "WebRequestComponent::AddWebRequest", "Web request uri is invalid.");
    int serialId = ++m_serial;
    HttpRequest request;
    request.url = uri;
    request.timeoutSeconds = m_timeout;
    if (body) {
        request.method = "POST";
        request.body = std::move(*body);
        request.headers.push_back({"Content-Type", std::move(contentType)});
    }
    m_tasks[serialId] = {uri, 0, userData, WebTaskStatus::Doing};
    auto start = WebRequestStartEventArgs::Acquire();
    start->SerialId = serialId;
    start->WebRequestUri = uri;
    start->Data = userData;
    Fire(this, std::move(start));
    Ref<WebRequestComponent> self(this);
    m_tasks[serialId].httpId = Http::Start(std::move(request), [self, serialId](HttpResponse response) {
        if (auto* c = self.Get()) c->Answer(serialId, response);
    });
    return serialId;
}

void WebRequestComponent::Answer(int serialId, const HttpResponse& response)
{
    auto it = m_tasks.find(serialId);
    if (it == m_tasks.end() || response.cancelled) return;
    Request request = std::move(it->second);
    m_tasks.erase(it);
    if (response.Ok()) {
        auto e = WebRequestSuccessEventArgs::Acquire();
        e->SerialId = serialId;
        e->WebRequestUri = request.uri;
        e->Bytes = response.body;
        e->Data = request.userData;
        Fire(this, std::move(e));
    } else {
        auto e = WebRequestFailureEventArgs::Acquire();
        e->SerialId = serialId;
        e->WebRequestUri = request.uri;
        e->ErrorMessage = response.Describe();
        e->Data = request.userData;
        Fire(this, std::move(e));
    }
}

bool WebRequestComponent::RemoveWebRequest(int serialId)
{
    auto it = m_tasks.find(serialId);
    if (it == m_tasks.end()) return false;
    Http::Cancel(it->second.httpId);
    m_tasks.erase(it);
    return true;
}

void WebRequestComponent::RemoveAllWebRequests()
{
    for (auto& [id, r] : m_tasks) Http::Cancel(r.httpId);
    m_tasks.clear();
}

std::optional<WebTaskStatus> WebRequestComponent::GetStatus(int serialId) const
{
    auto it = m_tasks.find(serialId);
    if (it == m_tasks.end()) return std::nullopt;
    return it->second.status;
}

// -- downloads --

DownloadComponent::~DownloadComponent() { RemoveAllDownloads(); }

int DownloadComponent::AddDownload(const std::string& downloadPath, const std::string& downloadUri, const std::string&,
                                   int, const UserData& userData)
{
    if (downloadPath.empty())
        Throw(ErrorKind::Framework, "DownloadComponent::AddDownload", "Download path is invalid.");
    if (downloadUri.empty()) Throw(ErrorKind::Framework, "DownloadComponent::AddDownload", "Download uri is invalid.");
    int serialId = ++m_serial;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(downloadPath).parent_path(), ec);
    HttpRequest request;
    request.url = downloadUri;
    request.timeoutSeconds = m_timeout;
    request.downloadTo = downloadPath;
    Ref<DownloadComponent> self(this);
    request.progress = [self, serialId](int64_t received, int64_t) {
        if (auto* c = self.Get()) c->Progress(serialId, received);
    };
    m_tasks[serialId] = {downloadPath, downloadUri, 0, userData, WebTaskStatus::Doing};
    auto start = DownloadStartEventArgs::Acquire();
    start->SerialId = serialId;
    start->DownloadPath = downloadPath;
    start->DownloadUri = downloadUri;
    start->Data = userData;
    Fire(this, std::move(start));
    m_tasks[serialId].httpId = Http::Start(std::move(request), [self, serialId](HttpResponse response) {
        if (auto* c = self.Get()) c->Answer(serialId, response);
    });
    return serialId;
}

void DownloadComponent::Progress(int serialId, int64_t received)
{
    auto it = m_tasks.find(serialId);
    if (it == m_tasks.end()) return;
    auto e = DownloadUpdateEventArgs::Acquire();
    e->SerialId = serialId;
    e->DownloadPath = it->second.path;
    e->DownloadUri = it->second.uri;
    e->CurrentLength = received;
    e->Data = it->second.userData;
    Fire(this, std::move(e));
}

void DownloadComponent::Answer(int serialId, const HttpResponse& response)
{
    auto it = m_tasks.find(serialId);
    if (it == m_tasks.end() || response.cancelled) return;
    Download d = std::move(it->second);
    m_tasks.erase(it);
    if (response.Ok()) {
        auto e = DownloadSuccessEventArgs::Acquire();
        e->SerialId = serialId;
        e->DownloadPath = d.path;
        e->DownloadUri = d.uri;
        e->CurrentLength = response.received;
        e->Data = d.userData;
        Fire(this, std::move(e));
    } else {
        auto e = DownloadFailureEventArgs::Acquire();
        e->SerialId = serialId;
        e->DownloadPath = d.path;
        e->DownloadUri = d.uri;
        e->ErrorMessage = response.Describe();
        e->Data = d.userData;
        Fire(this, std::move(e));
    }
}

bool DownloadComponent::RemoveDownload(int serialId)
{
    auto it = m_tasks.find(serialId);
    if (it == m_tasks.end()) return false;
    Http::Cancel(it->second.httpId);
    m_tasks.erase(it);
    return true;
}

void DownloadComponent::RemoveAllDownloads()
{
    for (auto& [id, d] : m_tasks) Http::Cancel(d.httpId);
    m_tasks.clear();
}

std::optional<WebTaskStatus> DownloadComponent::GetStatus(int serialId) const
{
    auto it = m_tasks.find(serialId);
    if (it == m_tasks.end()) return std::nullopt;
    return it->second.status;
}

}  // namespace tess
