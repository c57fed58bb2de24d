// HTTP requests, run on a worker thread and answered on the frame loop.
//
// A network failure never throws: the response carries the status (0 when no answer came) and
// the error text. `ThrowIfFailed` turns a failed response into Error(Network) for callers who want
// that. Cancelling through the request's token stops the transfer; the awaitable form then ends
// with a Cancelled error, the callback form with `cancelled` set.
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tess {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
    double timeoutSeconds = 30;  // the whole transfer; 0 for none
    double connectTimeoutSeconds = 15;
    // Non-empty: the body goes to this file, through a temporary renamed into place on success.
    std::filesystem::path downloadTo;
    // On the main thread, at most once a frame: bytes received and expected (-1 when unknown).
    std::function<void(int64_t received, int64_t total)> progress;
    CancellationToken token;
};

struct HttpResponse {
    int status = 0;  // 0 when no answer came
    HttpHeaders headers;
    std::string body;   // empty when downloaded to a file
    std::string error;  // why the transfer failed; empty when an answer came
    bool cancelled = false;
    int64_t received = 0;  // body bytes

    // An answer with a 2xx status.
    bool Ok() const { return error.empty() && !cancelled && status >= 200 && status < 300; }
    // The first header of that name, compared without case; empty when absent.
    std::string Header(std::string_view name) const;
    // "HTTP 404" or the transport's error text.
    std::string Describe() const;
    // Error(Network) unless Ok; Error(Cancelled) when cancelled.
    const HttpResponse& ThrowIfFailed(std::string_view origin = "Http") const;
};

class Http {
public:
    static Task<HttpResponse> Send(HttpRequest request);
    static Task<HttpResponse> Get(std::string url, CancellationToken token = {});
    static Task<HttpResponse> Post(std::string url, std::string body, std::string contentType,
                                   CancellationToken token = {});

    // The callback form: `done` runs once, on the main thread. Returns an id for `Cancel`.
    static int Start(HttpRequest request, std::function<void(HttpResponse)> done);
    static void Cancel(int id);
    static size_t ActiveCount();

    // Stops every transfer and waits for the workers; their answers are dropped (quit).
    static void Shutdown();
};

}  // namespace tess
