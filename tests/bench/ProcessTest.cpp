// The benchmark's readings of a process from /proc, while its threads come and go and after it
// has ended.
#include "Process.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Threads that start, spin for a moment and end, over and over, while the readings go on: a thread
// that ends while its file is read is its end, and the readings neither throw nor go negative.
TEST(Process, ReadingsOfAProcessWhoseThreadsComeAndGoNeverFail)
{
    std::atomic<bool> stop = false;
    std::thread churn([&] {
        while (!stop) {
            std::vector<std::thread> batch;
            for (int i = 0; i < 8; ++i)
                batch.emplace_back([] {
                    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
                    while (std::chrono::steady_clock::now() < until) {
                    }
                });
            for (auto& t : batch) t.join();
        }
    });
    pid_t self = ::getpid();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int readings = 0;
    while (std::chrono::steady_clock::now() < end) {
        EXPECT_NO_THROW({
            EXPECT_GE(bench::ThreadsCpuMs(self, ""), 0);
            EXPECT_GE(bench::CpuMs(self), 0);
            EXPECT_GE(bench::MainThreadCpuMs(self), 0);
            EXPECT_GT(bench::ResidentMb(self), 0);
        });
        ++readings;
    }
    stop = true;
    churn.join();
    EXPECT_GT(readings, 0);
}

TEST(Process, AProcessThatHasEndedReadsAsGone)
{
    pid_t child = bench::Start({"/bin/true"});
    ASSERT_GT(child, 0);
    bench::Ended ended = bench::Finish(child);
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(bench::CpuMs(child), -1);
    EXPECT_EQ(bench::MainThreadCpuMs(child), -1);
    EXPECT_EQ(bench::ThreadsCpuMs(child, ""), 0);
    EXPECT_EQ(bench::ResidentMb(child), -1);
}

}  // namespace
