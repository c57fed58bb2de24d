#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
