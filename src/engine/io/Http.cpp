/*
 * Runs each HTTP request on its own detached thread with libcurl and hands the answer to the main
 * thread's scheduler. `Http::Start` registers a `Transfer`, the worker runs `Perform`, and a
 * posted task removes the transfer and calls its callback; the coroutine functions wrap this in an
 * awaiter. Worker and main thread share the transfer through atomics for cancelling and progress,
 * while the registry's mutex guards the table and the count of running workers. Shutdown asks
 * every transfer to stop and waits for the workers.
 */
#include "engine/io/Http.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"
#include "engine/io/File.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <fmt/format.h>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace tess {

namespace fs = std::filesystem;

namespace {

// The HTTP client's library, opened with the first request: a start that sends none (the game
// offline, or until its first) neither loads nor relocates it and the two dozen libraries it
// brings. Its global set-up is made once, here, and is safe beside transfers on other threads.
struct CurlLibrary {
    SharedLibrary library{"libcurl.so.4"};
    TESS_LIBRARY_FUNCTION(library, curl_global_init);
    TESS_LIBRARY_FUNCTION(library, curl_easy_init);
    TESS_LIBRARY_FUNCTION(library, curl_easy_setopt);
    TESS_LIBRARY_FUNCTION(library, curl_easy_perform);
    TESS_LIBRARY_FUNCTION(library, curl_easy_getinfo);
    TESS_LIBRARY_FUNCTION(library, curl_easy_strerror);
    TESS_LIBRARY_FUNCTION(library, curl_easy_cleanup);
    TESS_LIBRARY_FUNCTION(library, curl_slist_append);
    TESS_LIBRARY_FUNCTION(library, curl_slist_free_all);
    // Kept last because members are initialised in order of declaration: the library and its
    // functions must be ready before this call.
    CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
};

// Throws when the library cannot be opened (the next call tries again) or its set-up failed. Never
// destroyed: transfers still running on the pool's threads as the process exits call through it.
const CurlLibrary& Curl()
{
    static const CurlLibrary& curl = *new CurlLibrary;
    // A failed set-up stays in the finished static, so every later call throws the same error
    // without trying again.
    if (curl.initialised != CURLE_OK)
        Throw(ErrorKind::Network, "Http",
              std::string("the HTTP client could not be set up: ") + curl.curl_easy_strerror(curl.initialised));
    return curl;
}

// State of one request, shared by its worker and the tasks posted to the main thread. The atomics
// are what both sides touch while the transfer runs; the file fields belong to the worker.
struct Transfer {
    int id = 0;
    HttpRequest request;
    std::function<void(HttpResponse)> done;
    std::atomic<bool> cancel{false};
    std::atomic<bool> progressPending{false};
    std::atomic<int64_t> received{0};
    // -1 means the length is not known.
    std::atomic<int64_t> total{-1};
    // Download target while writing.
    std::FILE* file = nullptr;
    fs::path temp;
    int writeError = 0;
    // Lets libcurl's callback, which gets only a raw pointer, obtain a shared one for a posted
    // task. It is weak because a shared pointer to itself would keep the transfer alive forever.
    std::weak_ptr<Transfer> self;
};

// Tracks two different ends of a request: `m_running` falls when the worker is finished, while an
// entry in `m_active` stays until the main thread takes the answer. `ActiveCount` can therefore
// still count a request whose worker has ended.
class Registry {
public:
    static Registry& Get()
    {
        static Registry registry;
        return registry;
    }

    int Add(std::shared_ptr<Transfer> t)
    {
        std::lock_guard lock(m_mutex);
        t->id = ++m_nextId;
        m_active[t->id] = t;
        ++m_running;
        return t->id;
    }
    // Called on the main thread once the answer is delivered.
    void Remove(int id)
    {
        std::lock_guard lock(m_mutex);
        m_active.erase(id);
    }
    void WorkerDone()
    {
        std::lock_guard lock(m_mutex);
        --m_running;
        m_cv.notify_all();
    }
    void Cancel(int id)
    {
        std::lock_guard lock(m_mutex);
        // An unknown or already delivered id is ignored. Otherwise only a flag is set; the worker
        // notices it at its next check.
        if (auto it = m_active.find(id); it != m_active.end()) it->second->cancel = true;
    }
    size_t ActiveCount()
    {
        std::lock_guard lock(m_mutex);
        return m_active.size();
    }
    bool Stopping() const { return m_stopping; }
    void Shutdown()
    {
        std::unique_lock lock(m_mutex);
        // Makes `ShouldStop` true for every worker, whatever its own flag says.
        m_stopping = true;
        for (auto& [id, t] : m_active) t->cancel = true;
        // The wait releases the mutex, which `WorkerDone` needs to bring the count down to 0.
        m_cv.wait(lock, [this] { return m_running == 0; });
        m_active.clear();
        // Cleared again so that requests can be started after a shutdown.
        m_stopping = false;
    }
    ~Registry() { Shutdown(); }

private:
    Registry()
    {
        // Built first, so that the scheduler outlives the workers at exit.
        Scheduler::Main();
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::map<int, std::shared_ptr<Transfer>> m_active;
    int m_nextId = 0;
    int m_running = 0;
    std::atomic<bool> m_stopping{false};
};

// Three sources can stop a transfer: its own flag, the caller's token, or the registry shutting
// down. It takes no lock, so `OnProgress` can call it often.
bool ShouldStop(const Transfer& t) { return t.cancel || t.request.token.IsCancelled() || Registry::Get().Stopping(); }

// Receives a piece of the body and sends it to the download file if one is open, or else to the
// response's memory.
size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* pair = static_cast<std::pair<Transfer*, HttpResponse*>*>(user);
    size_t n = size * count;
    if (pair->first->file) {
        if (std::fwrite(data, 1, n, pair->first->file) != n) {
            pair->first->writeError = errno ? errno : EIO;
            // Returning fewer bytes than were offered makes libcurl stop with CURLE_WRITE_ERROR;
            // `Perform` then builds its message from `writeError`.
            return 0;
        }
    } else {
        pair->second->body.append(data, n);
    }
    pair->second->received += static_cast<int64_t>(n);
    return n;
}

// Called once per header line. "Content-Type: text/plain" is stored as the name "Content-Type" and
// the value "text/plain"; a line without a colon, such as the blank one at the end, is skipped.
size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* response = static_cast<HttpResponse*>(user);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        response->headers.clear();  // a new answer after a redirect
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        auto value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        response->headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return size * count;
}

void PostProgress(const std::shared_ptr<Transfer>& t);

// Runs on the worker's thread during the transfer. A result other than 0 makes libcurl abort,
// which is how a cancel reaches a request already under way.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    if (ShouldStop(*t)) return 1;
    if (t->request.progress) {
        t->received = now;
        t->total = total > 0 ? total : -1;
        // At most one progress task is queued at a time. If 10, 20 and 30 bytes are reported
        // before the main thread gets to it, the callback runs once, with 30.
        if (!t->progressPending.exchange(true))
            if (auto self = t->self.lock()) PostProgress(self);
    }
    return 0;
}

void PostProgress(const std::shared_ptr<Transfer>& t)
{
    Scheduler::Main().Post([t] {
        // Cleared before the numbers are read, so an update arriving from here on queues a fresh
        // task and is not lost.
        t->progressPending = false;
        // Nothing after the answer.
        if (t->done && t->request.progress) t->request.progress(t->received, t->total);
    });
}

// Runs one request from start to end on the worker's thread. Failures of the transfer are returned
// in `response.error`; what is thrown, such as by `Curl`, is caught in `Http::Start`.
HttpResponse Perform(const std::shared_ptr<Transfer>& shared)
{
    Transfer& t = *shared;
    HttpRequest& req = t.request;
    HttpResponse response;
    // A request cancelled before its thread got going ends here, without loading the library or
    // creating a file.
    if (ShouldStop(t)) {
        response.cancelled = true;
        response.error = "cancelled";
        return response;
    }

    const CurlLibrary& c = Curl();
    CURL* curl = c.curl_easy_init();
    if (!curl) {
        response.error = "the HTTP client could not be started";
        return response;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    // libcurl copies each string into the list, so the temporary may go at once. The list itself
    // must live until the transfer is over.
    for (auto& [name, value] : req.headers) headers = c.curl_slist_append(headers, (name + ": " + value).c_str());

    if (!req.downloadTo.empty()) {
        std::error_code ec;
        // An error here is not examined, because opening the temporary just below fails then and
        // reports it.
        if (!req.downloadTo.parent_path().empty()) fs::create_directories(req.downloadTo.parent_path(), ec);
        t.temp = File::TemporaryBeside(req.downloadTo);
        // The "x" makes the open fail if the name already exists.
        t.file = std::fopen(t.temp.c_str(), "wbx");
        if (!t.file) {
            response.error = fmt::format("cannot write \"{}\": {}", req.downloadTo.string(), std::strerror(errno));
            c.curl_slist_free_all(headers);
            c.curl_easy_cleanup(curl);
            return response;
        }
    }

    std::pair<Transfer*, HttpResponse*> sink{&t, &response};
    c.curl_easy_setopt(curl, CURLOPT_URL, req.url.c_str());
    // Limits the first address, and the next option every redirect, to HTTP and HTTPS; a "file:"
    // address fails.
    c.curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    c.curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    c.curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    c.curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals for timeouts, which would be unsound with transfers on
    // several threads.
    c.curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    c.curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    c.curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    c.curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    c.curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    c.curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    c.curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    c.curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response);
    // Progress reports are off by default; without this `OnProgress` would never run and a running
    // transfer could not be cancelled.
    c.curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    c.curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    c.curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // libcurl takes milliseconds, so 2.5 seconds becomes 2500. Zero or less leaves its own default
    // in place.
    if (req.timeoutSeconds > 0)
        c.curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeoutSeconds * 1000));
    if (req.connectTimeoutSeconds > 0)
        c.curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(req.connectTimeoutSeconds * 1000));

    if (req.method == "GET") {
        c.curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (req.method == "HEAD") {
        c.curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        // Replaces only the method's name in the request. A PUT still goes through the POST
        // options below, which supply its body.
        if (req.method != "POST") c.curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, req.method.c_str());
        c.curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy this data: the body must stay unchanged until the transfer ends,
        // which the shared `Transfer` ensures. The explicit size lets it contain zero bytes.
        c.curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.body.data());
        c.curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
    }

    CURLcode rc = c.curl_easy_perform(curl);
    long status = 0;
    c.curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Stays 0 when no answer arrived at all.
    response.status = static_cast<int>(status);
    // A failure of any kind after a stop was asked for counts as cancelled, but a transfer that
    // completed anyway keeps its answer.
    if (rc == CURLE_ABORTED_BY_CALLBACK || (rc != CURLE_OK && ShouldStop(t))) {
        response.cancelled = true;
        response.error = "cancelled";
    } else if (rc == CURLE_WRITE_ERROR && t.writeError) {
        response.error = fmt::format("cannot write \"{}\": {}", req.downloadTo.string(), std::strerror(t.writeError));
    } else if (rc != CURLE_OK) {
        // The error buffer holds the more detailed text when libcurl filled it; otherwise the
        // general text for the code is used.
        response.error = errorText[0] ? errorText : c.curl_easy_strerror(rc);
    }
    c.curl_slist_free_all(headers);
    c.curl_easy_cleanup(curl);

    if (t.file) {
        // Only a successful answer may replace the target. After a failure or a cancel the
        // temporary is deleted and an existing file stays as it was.
        bool keep = response.Ok();
        // Buffered data goes to the kernel first and then to the disk; syncing alone would miss
        // what stdio still holds.
        if (keep && (std::fflush(t.file) != 0 || ::fsync(fileno(t.file)) != 0)) {
            response.error = fmt::format("cannot write \"{}\": {}", req.downloadTo.string(), std::strerror(errno));
            keep = false;
        }
        // The close comes first in the condition so that it happens even when the file is not
        // kept.
        if (std::fclose(t.file) != 0 && keep) {
            response.error = fmt::format("cannot write \"{}\": {}", req.downloadTo.string(), std::strerror(errno));
            keep = false;
        }
        t.file = nullptr;
        if (keep && std::rename(t.temp.c_str(), req.downloadTo.c_str()) != 0) {
            response.error = fmt::format("cannot write \"{}\": {}", req.downloadTo.string(), std::strerror(errno));
            keep = false;
        }
        if (!keep)
            ::unlink(t.temp.c_str());
        else
            File::SyncDirectory(req.downloadTo.parent_path());
    }
    return response;
}

// Connects a waiting coroutine to `Http::Start`: it always suspends, and the delivered answer
// fills `result` before resuming it.
struct HttpAwaiter {
    HttpRequest request;
    std::shared_ptr<HttpResponse> result = std::make_shared<HttpResponse>();

    bool await_ready() const { return false; }
    template <class P> bool await_suspend(std::coroutine_handle<P> h)
    {
        // When the guard declines, the coroutine stays suspended and no request is sent.
        if (!detail::SuspendGuard(h)) return true;
        // The callback holds its own share of the result, because the awaiter lives in the
        // coroutine's frame and may be destroyed first.
        auto result = this->result;
        // The waiting task may be ended before the answer comes (its owner or its scene goes):
        // its frame is gone then, and the answer resumes nothing.
        std::weak_ptr<detail::TaskState> state = detail::StateOf(h);
        // Only promises derived from `PromiseBase` are checked for being alive; any other
        // coroutine is resumed without a check and must outlive the request.
        constexpr bool watched = std::is_base_of_v<detail::PromiseBase, P>;
        Http::Start(std::move(request), [h, result, state](HttpResponse r) {
            if constexpr (watched) {
                auto alive = state.lock();
                if (!alive || alive->done) return;
                detail::Resuming(alive);
            }
            *result = std::move(r);
            h.resume();
        });
        return true;
    }
    HttpResponse await_resume() { return std::move(*result); }
};

}  // namespace

std::string HttpResponse::Header(std::string_view name) const
{
    // Names are compared without regard to case, with lengths checked first because `strncasecmp`
    // would accept a mere prefix. The first match wins; a missing header gives an empty string,
    // just as an empty one does.
    for (auto& [key, value] : headers)
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) return value;
    return {};
}

std::string HttpResponse::Describe() const
{
    // Cancelling comes first because `Perform` sets an error text for it too; the status is
    // described only when neither applies.
    if (cancelled) return "cancelled";
    if (!error.empty()) return error;
    return fmt::format("HTTP {}", status);
}

const HttpResponse& HttpResponse::ThrowIfFailed(std::string_view origin) const
{
    // Kept apart from network failures so that callers can tell a deliberate stop by its kind.
    if (cancelled) Throw(ErrorKind::Cancelled, std::string(origin), "cancelled");
    if (!Ok()) Throw(ErrorKind::Network, std::string(origin), Describe());
    return *this;
}

int Http::Start(HttpRequest request, std::function<void(HttpResponse)> done)
{
    auto& registry = Registry::Get();
    auto t = std::make_shared<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    t->self = t;
    // The id and `self` are both set before the thread starts, so the worker never sees them
    // missing.
    int id = registry.Add(t);
    std::thread([t] {
        HttpResponse response;
        try {
            response = Perform(t);
        } catch (const std::exception& e) {
            response.error = e.what();
        }
        Scheduler::Main().Post([t, response = std::move(response)]() mutable {
            // Removed before the callback runs, so the callback no longer finds its own request in
            // `ActiveCount`.
            Registry::Get().Remove(t->id);
            if (t->done) {
                auto done = std::move(t->done);
                done(std::move(response));
            }
        });
        // Comes after the post, so once `Shutdown` has seen the count reach 0, every worker's
        // answer is already queued.
        Registry::Get().WorkerDone();
    }).detach();
    return id;
}

void Http::Cancel(int id) { Registry::Get().Cancel(id); }
size_t Http::ActiveCount() { return Registry::Get().ActiveCount(); }
void Http::Shutdown() { Registry::Get().Shutdown(); }

Task<HttpResponse> Http::Send(HttpRequest request)
{
    request.token.ThrowIfCancelled();
    HttpResponse response = co_await HttpAwaiter{std::move(request)};
    // Only cancelling throws here. Network failures and error statuses come back in the response,
    // for the caller to examine or pass to `ThrowIfFailed`.
    if (response.cancelled) Throw(ErrorKind::Cancelled, "Http", "the request was cancelled");
    co_return response;
}

Task<HttpResponse> Http::Get(std::string url, CancellationToken token)
{
    HttpRequest request;
    request.url = std::move(url);
    request.token = std::move(token);
    return Send(std::move(request));
}

namespace {
HttpRequest WithBody(const char* method, std::string url, std::string body, std::string contentType,
                     CancellationToken token)
{
    HttpRequest request;
    request.method = method;
    request.url = std::move(url);
    request.body = std::move(body);
    request.headers.emplace_back("Content-Type", std::move(contentType));
    request.token = std::move(token);
    return request;
}
}  // namespace

Task<HttpResponse> Http::Post(std::string url, std::string body, std::string contentType, CancellationToken token)
{
    return Send(WithBody("POST", std::move(url), std::move(body), std::move(contentType), std::move(token)));
}

}  // namespace tess
