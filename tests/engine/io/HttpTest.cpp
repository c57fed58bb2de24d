/*
 * Drives the HTTP client against a loopback server that runs on its own thread, while the test's
 * thread plays the frame loop. Answers are delivered by running frames, so Await wraps a request's
 * task in another one and runs frames until that finishes. Failed requests come back as a response
 * with a status or an error text; cancelling throws in the awaited form and sets a flag in the
 * callback form.
 */
#include "engine/io/Http.h"
#include "IoTestSupport.h"
#include "engine/core/Error.h"
#include "engine/io/File.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

using namespace tess;
using namespace std::chrono_literals;

namespace {

// A loopback server; nothing leaves the machine.
class TestServer {
public:
    // The handlers are registered before the server thread starts, and the constructor returns
    // once the server is running, so a test can connect at once. The system picks the port, so
    // parallel runs do not collide.
    TestServer()
    {
        m_server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Answer", "42");
            res.set_content("hello", "text/plain");
        });
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + " " + req.get_header_value("X-Token") + " " + req.body, "text/plain");
        };
        m_server.Post("/echo", echo);
        m_server.Put("/echo", echo);
        m_server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such thing", "text/plain");
        });
        m_server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        m_server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kBigSize, 'b'), "application/octet-stream");
        });
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Lasts up to 100 * 20 ms, two seconds, which the timeout and cancel tests must beat.
            // m_stop ends it early.
            for (int i = 0; i < 100 && !m_stop; ++i) std::this_thread::sleep_for(20ms);
            res.set_content("late", "text/plain");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~TestServer()
    {
        // Set before stop and join, so that a handler still sleeping in /slow does not hold up the
        // destructor.
        m_stop = true;
        m_server.stop();
        m_thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    static constexpr size_t kBigSize = 3 << 20;

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    // Atomic because the test's thread writes it while handler threads read it.
    std::atomic<bool> m_stop{false};
};

// A port with nobody listening.
int ClosedPort()
{
    // The port in addr stays 0, so bind picks a free one and getsockname tells which. The socket
    // never listens and is closed again, so a connection to that port is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Returns the task's result, or nothing if it threw an Error or did not finish; threw and kind
// tell which Error it was. Other exceptions are not caught here.
template <class T> std::optional<T> Await(Task<T> task, bool* threw = nullptr, ErrorKind* kind = nullptr)
{
    std::optional<T> out;
    bool finished = false;
    // The lambda captures nothing and takes pointers as parameters, because a coroutine's frame
    // keeps its parameters, while captures stay in the lambda object.
    auto runner = [](Task<T> t, std::optional<T>* out, bool* finished, bool* threw, ErrorKind* kind) -> Task<> {
        try {
            *out = co_await t;
        } catch (const Error& e) {
            if (threw) *threw = true;
            if (kind) *kind = e.Kind();
        }
        *finished = true;
    };
    Task<> r = runner(std::move(task), &out, &finished, threw, kind);
    // A frame that is not done sleeps 2 ms, so 3000 frames give a request at least six seconds.
    EXPECT_TRUE(RunFramesUntil([&] { return finished; }, 3000));
    return out;
}

}  // namespace

TEST(Http, AnswersOnTheFrameLoop)
{
    TestServer server;
    auto hello = Await(Http::Get(server.Url("/hello")));
    ASSERT_TRUE(hello);
    EXPECT_TRUE(hello->Ok());
    EXPECT_EQ(hello->status, 200);
    EXPECT_EQ(hello->body, "hello");
    // The server sent X-Answer: header lookup ignores case.
    EXPECT_EQ(hello->Header("x-answer"), "42");

    HttpRequest put;
    put.method = "PUT";
    put.url = server.Url("/echo");
    put.headers = {{"X-Token", "t1"}, {"Content-Type", "text/plain"}};
    put.body = "payload";
    auto echoed = Await(Http::Send(put));
    ASSERT_TRUE(echoed);
    EXPECT_EQ(echoed->body, "PUT t1 payload");
    auto posted = Await(Http::Post(server.Url("/echo"), "a=1", "application/x-www-form-urlencoded"));
    // The two spaces surround the X-Token value, which is empty because Post sent none.
    EXPECT_EQ(posted->body, "POST  a=1");
    EXPECT_EQ(Await(Http::Get(server.Url("/redirect")))->body, "hello");

    // The callback form runs on the main thread, never inside Start.
    bool called = false;
    Http::Start({.url = server.Url("/hello")}, [&](HttpResponse r) {
        EXPECT_TRUE(IsMainThread());
        EXPECT_EQ(r.body, "hello");
        called = true;
    });
    // No frame has run since Start, so the callback cannot have been called, however fast the
    // server was.
    EXPECT_FALSE(called);
    EXPECT_TRUE(RunFramesUntil([&] { return called; }, 3000));
    EXPECT_EQ(Http::ActiveCount(), 0u);
}

TEST(Http, FailuresAreAnswersNotExceptions)
{
    TestServer server;
    auto missing = Await(Http::Get(server.Url("/missing")));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->Ok());
    EXPECT_EQ(missing->status, 404);
    // The server did answer, so error stays empty and the status tells the failure. The refused
    // connection below is the reverse: status 0 and an error text.
    EXPECT_TRUE(missing->error.empty());
    EXPECT_EQ(missing->Describe(), "HTTP 404");
    try {
        missing->ThrowIfFailed("Test");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Network);
    }

    auto refused = Await(Http::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 0);
    EXPECT_FALSE(refused->error.empty());

    HttpRequest slow;
    slow.url = server.Url("/slow");
    // 0.2 seconds against a handler that takes two.
    slow.timeoutSeconds = 0.2;
    auto timedOut = Await(Http::Send(slow));
    ASSERT_TRUE(timedOut);
    EXPECT_FALSE(timedOut->Ok());
    EXPECT_FALSE(timedOut->error.empty());
    EXPECT_FALSE(timedOut->cancelled) << timedOut->error;

    // Only web addresses are fetched.
    auto file = Await(Http::Get("file:///etc/passwd"));
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->Ok());
    EXPECT_TRUE(file->body.empty());
}

TEST(Http, CancellingStopsTheTransfer)
{
    TestServer server;
    CancellationSource source;
    HttpRequest slow;
    slow.url = server.Url("/slow");
    slow.token = source.Token();
    bool threw = false;
    ErrorKind kind{};
    // Cancels from another thread, because Await keeps this one busy running frames.
    std::thread([&] {
        std::this_thread::sleep_for(100ms);
        source.Cancel();
    }).detach();
    auto start = std::chrono::steady_clock::now();
    auto result = Await(Http::Send(slow), &threw, &kind);
    EXPECT_FALSE(result);
    EXPECT_TRUE(threw);
    EXPECT_EQ(kind, ErrorKind::Cancelled);
    // Less than the two seconds /slow needs, so the transfer was broken off and not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);

    // Already cancelled: nothing starts.
    threw = false;
    Await(Http::Get(server.Url("/hello"), source.Token()), &threw, &kind);
    EXPECT_TRUE(threw);

    // The callback form reports it.
    std::optional<HttpResponse> got;
    int id = Http::Start({.url = server.Url("/slow")}, [&](HttpResponse r) { got = std::move(r); });
    // The callback is still called after a cancel, in a later frame and with cancelled set, so its
    // owner hears of the end.
    Http::Cancel(id);
    EXPECT_TRUE(RunFramesUntil([&] { return got.has_value(); }, 3000));
    EXPECT_TRUE(got->cancelled);
}

// A request whose waiting task is ended (its scene goes) before the answer comes: the answer
// finds no frame to resume, and resumes none.
TEST(Http, AnAnswerAfterItsTaskWasEndedResumesNothing)
{
    TestServer server;
    bool resumed = false;
    auto ask = [](std::string url, bool* resumed) -> Task<> {
        co_await Http::Get(std::move(url));
        *resumed = true;
    };
    {
        TaskScope scene;
        scene.MakeCurrent();
        // The detached task belongs to the current scope, so leaving the block ends it while its
        // request is still under way.
        ask(server.Url("/hello"), &resumed).Detach();
        EXPECT_EQ(Http::ActiveCount(), 1u);
    }
    EXPECT_TRUE(RunFramesUntil([] { return Http::ActiveCount() == 0; }, 3000));
    // The condition never holds, so five more frames run, giving a mistaken resume the chance to
    // show itself.
    RunFramesUntil([] { return false; }, 5);
    EXPECT_FALSE(resumed);
}

TEST(Http, DownloadsGoThroughATemporaryAndReportProgress)
{
    TestServer server;
    TempDir dir;
    HttpRequest request;
    request.url = server.Url("/big");
    // The folder "files" does not exist yet; the download has to create it.
    request.downloadTo = dir / "files/big.bin";
    std::vector<int64_t> seen;
    request.progress = [&](int64_t received, int64_t total) {
        EXPECT_TRUE(IsMainThread());
        // The total is checked once bytes have arrived, since a report before that may not know
        // it.
        if (received > 0) EXPECT_EQ(total, static_cast<int64_t>(TestServer::kBigSize));
        seen.push_back(received);
    };
    auto result = Await(Http::Send(request));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->Ok());
    EXPECT_TRUE(result->body.empty());
    EXPECT_EQ(result->received, static_cast<int64_t>(TestServer::kBigSize));
    EXPECT_EQ(File::Size(dir / "files/big.bin"), static_cast<int64_t>(TestServer::kBigSize));
    EXPECT_FALSE(seen.empty());
    // is_sorted accepts equal neighbours, so a repeated count is fine but a falling one is not.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(File::ListDirectory(dir / "files"), (std::vector<std::string>{"big.bin"}));

    // A failed download leaves the old file whole and no temporary behind.
    File::WriteAtomic(dir / "files/keep.bin", std::string_view("old"));
    HttpRequest missing;
    missing.url = server.Url("/missing");
    missing.downloadTo = dir / "files/keep.bin";
    auto failed = Await(Http::Send(missing));
    EXPECT_EQ(failed->status, 404);
    // The 404 came with a body of its own, which must not end up in the file.
    EXPECT_EQ(File::ReadText(dir / "files/keep.bin"), "old");
    EXPECT_EQ(File::ListDirectory(dir / "files"), (std::vector<std::string>{"big.bin", "keep.bin"}));
}
