/*
 * Runs web requests and downloads as tasks kept in a map by serial id. Adding one stores the task,
 * fires the start event and hands the transfer to Http with a callback that carries the id. The
 * callback leads to Answer, which takes the task out of the map and fires success or failure.
 * Removing a task cancels its transfer and erases the entry, and a callback that finds no entry
 * fires nothing. Both components follow this pattern; downloads also pass on progress while their
 * entry exists.
 */
#include "framework/web/WebRequestComponent.h"

#include "engine/core/Log.h"
#include "engine/io/Http.h"
#include "framework/event/EventComponent.h"

#include <filesystem>

namespace tess {

namespace {
// Fills the fields that all web-request events share; the caller adds the body or the error
// message before firing.
template <class E> std::unique_ptr<E> Event(int serialId, const std::string& uri, const UserData& userData)
{
    auto e = E::Acquire();
    e->SerialId = serialId;
    e->WebRequestUri = uri;
    e->Data = userData;
    return e;
}

// A download event of the task: its path, address and user data.
template <class E, class D> std::unique_ptr<E> Event(int serialId, const D& download)
{
    // The task type is deduced because DownloadComponent's Download struct is private and cannot
    // be named here.
    auto e = E::Acquire();
    e->SerialId = serialId;
    e->DownloadPath = download.path;
    e->DownloadUri = download.uri;
    e->Data = download.userData;
    return e;
}

// Percent-encodes each byte outside letters, digits and - _ . ~, so "a b&c" becomes "a%20b%26c". A
// space gives %20, not a plus sign.
std::string UrlEncode(std::string_view text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned matters: a negative char is not valid input for isalnum, and shifting it would
    // index before the start of `hex`.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high four bits come first, then the low four: '&' is 0x26 and gives "26".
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
    // The content type is sent only when there is a body. An empty string in postData still counts
    // as one and makes a POST; nullopt makes a GET.
    return Start(uri, std::move(postData), "application/octet-stream", userData);
}

int WebRequestComponent::AddWebRequest(const std::string& uri, const FormFields& form, const std::string&, int,
                                       const UserData& userData)
{
    std::string body;
    for (auto& [name, value] : form) {
        // Each pair writes at least "=", so the body is empty only before the first pair. {name, A
        // B} and {x, 1} give "name=A%20B&x=1"; a form with no fields is still a POST, with an
        // empty body.
        if (!body.empty()) body += '&';
        body += UrlEncode(name) + "=" + UrlEncode(value);
    }
    return Start(uri, std::move(body), "application/x-www-form-urlencoded", userData);
}

int WebRequestComponent::Start(const std::string& uri, std::optional<std::string> body, std::string contentType,
                               const UserData& userData)
{
    if (uri.empty()) Throw(ErrorKind::Framework, "WebRequestComponent::AddWebRequest", "Web request uri is invalid.");
    // Ids start at 1, and an empty uri has thrown before one is used up.
    int serialId = ++m_serial;
    HttpRequest request;
    request.url = uri;
    // Read at the start, so a later SetTimeout does not change a request already made.
    request.timeoutSeconds = m_timeout;
    if (body) {
        request.method = "POST";
        request.body = std::move(*body);
        request.headers.push_back({"Content-Type", std::move(contentType)});
    }
    // Stored before the event and the transfer, so both can refer to the id. The httpId is 0 until
    // Http::Start returns the real one.
    m_tasks[serialId] = {uri, 0, userData, WebTaskStatus::Doing};
    FireEvent(this, Event<WebRequestStartEventArgs>(serialId, uri, userData));
    // The answer can come after the component is gone, so the callback holds a Ref and tests it
    // instead of capturing `this`.
    Ref<WebRequestComponent> self(this);
    m_tasks[serialId].httpId = Http::Start(std::move(request), [self, serialId](HttpResponse response) {
        if (auto* c = self.Get()) c->Answer(serialId, response);
    });
    return serialId;
}

void WebRequestComponent::Answer(int serialId, const HttpResponse& response)
{
    auto it = m_tasks.find(serialId);
    // A request removed earlier has no entry, so its late answer ends here without an event.
    if (it == m_tasks.end() || response.cancelled) return;
    Request request = std::move(it->second);
    // Erased before the event is fired: a handler asking for this id finds no task, and Count no
    // longer includes it.
    m_tasks.erase(it);
    if (response.Ok()) {
        auto e = Event<WebRequestSuccessEventArgs>(serialId, request.uri, request.userData);
        e->Bytes = response.body;
        FireEvent(this, std::move(e));
    } else {
        auto e = Event<WebRequestFailureEventArgs>(serialId, request.uri, request.userData);
        e->ErrorMessage = response.Describe();
        FireEvent(this, std::move(e));
    }
}

bool WebRequestComponent::RemoveWebRequest(int serialId)
{
    auto it = m_tasks.find(serialId);
    if (it == m_tasks.end()) return false;
    // Cancelled before the erase, since the httpId lives in the entry.
    Http::Cancel(it->second.httpId);
    m_tasks.erase(it);
    return true;
}

void WebRequestComponent::RemoveAllWebRequests()
{
    // Answer returns on a cancelled response without erasing, so such a callback would not change
    // the map during this loop.
    for (auto& [id, r] : m_tasks) Http::Cancel(r.httpId);
    m_tasks.clear();
}

std::optional<WebTaskStatus> WebRequestComponent::GetStatus(int serialId) const
{
    auto it = m_tasks.find(serialId);
    // Finished tasks are not kept, so their outcome is learned from the events and not from here.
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
    // The error_code overload reports a failure through `ec`, so a folder that cannot be made
    // throws no filesystem_error here.
    std::filesystem::create_directories(std::filesystem::path(downloadPath).parent_path(), ec);
    HttpRequest request;
    request.url = downloadUri;
    request.timeoutSeconds = m_timeout;
    request.downloadTo = downloadPath;
    Ref<DownloadComponent> self(this);
    // The second number passed to the callback is not used; the update event carries the bytes
    // received.
    request.progress = [self, serialId](int64_t received, int64_t) {
        if (auto* c = self.Get()) c->Progress(serialId, received);
    };
    // The values follow the order of Download's fields, with httpId 0 until Http::Start has
    // returned.
    m_tasks[serialId] = {downloadPath, downloadUri, 0, userData, WebTaskStatus::Doing};
    FireEvent(this, Event<DownloadStartEventArgs>(serialId, m_tasks[serialId]));
    m_tasks[serialId].httpId = Http::Start(std::move(request), [self, serialId](HttpResponse response) {
        if (auto* c = self.Get()) c->Answer(serialId, response);
    });
    return serialId;
}

// Leaves the task in place, so it can run many times per download; progress that arrives after the
// removal is dropped.
void DownloadComponent::Progress(int serialId, int64_t received)
{
    auto it = m_tasks.find(serialId);
    if (it == m_tasks.end()) return;
    auto e = Event<DownloadUpdateEventArgs>(serialId, it->second);
    e->CurrentLength = received;
    FireEvent(this, std::move(e));
}

void DownloadComponent::Answer(int serialId, const HttpResponse& response)
{
    auto it = m_tasks.find(serialId);
    if (it == m_tasks.end() || response.cancelled) return;
    // Moved out because the event is built from the path, uri and user data after the entry is
    // erased.
    Download d = std::move(it->second);
    m_tasks.erase(it);
    if (response.Ok()) {
        auto e = Event<DownloadSuccessEventArgs>(serialId, d);
        // The final byte count, in the same field that the updates use for the running one.
        e->CurrentLength = response.received;
        FireEvent(this, std::move(e));
    } else {
        auto e = Event<DownloadFailureEventArgs>(serialId, d);
        e->ErrorMessage = response.Describe();
        FireEvent(this, std::move(e));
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

// Also run by the destructor; it fires no events for the downloads it drops.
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
