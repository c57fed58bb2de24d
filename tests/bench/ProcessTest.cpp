// The benchmark's readings of a process from /proc, while its threads come and go and after it
// has ended.
#include "Process.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <pthread.h>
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

// Threads that each use a few milliseconds, less than a clock tick: their time adds up to what
// they used, not to whole ticks each rounded down.
TEST(Process, ThreadsThatUseLessThanATickEachAddUpToWhatTheyUsed)
{
    constexpr int kThreads = 16;
    constexpr double kEachMs = 5;
    std::atomic<int> done = 0;
    std::atomic<bool> stop = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            pthread_setname_np(pthread_self(), "sub-tick");
            timespec now{};
            do clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            while (now.tv_sec * 1e3 + now.tv_nsec / 1e6 < kEachMs);
            ++done;
            while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    while (done < kThreads) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int count = 0;
    double ms = bench::ThreadsCpuMs(::getpid(), "sub-tick", &count);
    stop = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(count, kThreads);
    EXPECT_GE(ms, kThreads * kEachMs);
    EXPECT_LT(ms, kThreads * kEachMs * 4);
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
