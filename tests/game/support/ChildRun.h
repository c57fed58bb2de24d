// The whole game in a process of its own, over a data folder that outlives it: for what a quit, a
// kill or a crash leaves to the next launch.
#pragma once

#include "driver/Driver.h"
#include "support/TestFolder.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tess::test {

// The exit status that `RunInChild` gives for a child ended by SIGKILL.
constexpr int kKilledStatus = 128 + SIGKILL;

// The game over `folder`/data on the package of the build, its clock starting at `date`.
inline drive::DriverOptions GameOptions(const std::filesystem::path& folder,
                                        const std::string& date = drive::DriverOptions().date)
{
    drive::DriverOptions o;
    o.app.dataDir = (folder / "data").string();
    o.app.packageDir = BuiltPackage();
    o.date = date;
    return o;
}

// The game of a player past the tutorial over a new `folder`/data, its clock starting at 10:00 on
// 7 March 2027, idle on the main page five seconds after it showed.
inline std::unique_ptr<drive::Driver> StartOnTheMainPage(const std::filesystem::path& folder)
{
    std::filesystem::remove_all(folder);
    auto driver = std::make_unique<drive::Driver>(GameOptions(folder, "2027-03-07T10:00:00"));
    driver->Execute("past-tutorial");
    driver->Execute("until UIMainForm 40");
    driver->RunSeconds(5);
    return driver;
}

// Runs `body` in a forked child and waits for it. The child ends with status 0 after the body, or
// 3 after an exception, which it names on standard error after `who`; the body may also end it
// itself. Returns the child's exit status, or 128 and the signal that ended it.
inline int RunInChild(const std::function<void()>& body, const std::string& who = "child")
{
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        int status = 0;
        try {
            body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", who.c_str(), e.what());
            status = 3;
        }
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace tess::test
