#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace tess;

namespace {

// The pool's threads write lines (a failed save, a picture that would not decode) while the main
// thread adds and drops the log's listeners: neither may break the other, and a listener hears
// every line written while it is connected.
TEST(Log, ListenersComeAndGoWhileAnotherThreadWrites)
{
    Log::SetQuiet(true);
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread writer([&] {
        while (!stop) {
            Log::Debug("from the pool {}", written.load());
            ++written;
        }
    });
    std::atomic<int> heardOnMain{0};
    for (int i = 0; i < 3000; ++i) {
        std::vector<Connection> listeners;
        for (int k = 0; k < 4; ++k)
            listeners.push_back(Log::Listeners().Connect([&](LogLevel, const std::string& message, const std::string&) {
                if (message == "from the main thread") ++heardOnMain;
            }));
        Log::Debug("from the main thread");
        if (i % 2) listeners.erase(listeners.begin());
    }
    stop = true;
    writer.join();
    Log::SetQuiet(false);
    EXPECT_GT(written.load(), 0);
    EXPECT_EQ(heardOnMain.load(), 3000 * 4);
    EXPECT_TRUE(Log::Listeners().Empty()) << "every listener went with its connection";
}

// Whoever sees the count of exceptions grow finds every listener told of the one that grew it:
// the driver's health check, on the main thread, reads the last exception its listener heard on
// a pool thread. An exception of no known kind counts too.
TEST(Log, AnExceptionIsCountedOnceItsListenersHaveHeardIt)
{
    Log::SetQuiet(true);
    int countAsHeard = -1;
    Connection listener = Log::Listeners().Connect([&](LogLevel level, const std::string&, const std::string&) {
        if (level == LogLevel::Exception) countAsHeard = Log::ExceptionCount();
    });
    int before = Log::ExceptionCount();
    Log::Exception(std::runtime_error("one"), "LogTest");
    EXPECT_EQ(countAsHeard, before) << "counted before its listeners heard it";
    EXPECT_EQ(Log::ExceptionCount(), before + 1);
    Log::Exception(std::make_exception_ptr(42), "LogTest");
    EXPECT_EQ(countAsHeard, before + 1);
    EXPECT_EQ(Log::ExceptionCount(), before + 2) << "an exception of no known kind went uncounted";
    Log::SetQuiet(false);
}

}  // namespace
