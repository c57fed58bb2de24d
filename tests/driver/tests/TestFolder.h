// A scratch folder of this test process. The temporary folder is shared by every build on the
// machine, and a data folder takes one process at a time, so the name holds the process id.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

inline std::filesystem::path TestFolder(const std::string& name)
{
    return std::filesystem::path(::testing::TempDir()) / ("tessary-" + std::to_string(getpid()) + "-" + name);
}
