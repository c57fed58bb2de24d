// Static text-file helpers; a folder and a file name are joined with "//".
#pragma once

#include <optional>
#include <string>
#include <vector>

class FileMgr {
public:
    // Appends `info` as one line, creating the file when missing.
    static void WriteFile(const std::string& path, const std::string& name, const std::string& info);
    // All lines; none when the file cannot be read.
    static std::optional<std::vector<std::string>> ReadFile(const std::string& path, const std::string& name);
    static void DeleteFile(const std::string& path, const std::string& name);
    // Sorts the lines ascending by `SortFunc` and replaces the file with them in one step: when
    // a line cannot be compared the file stays as it was.
    static void SortWinData(const std::string& path, const std::string& name);
    // Compares the integer last elements of two JSON arrays.
    static int SortFunc(const std::string& a, const std::string& b);
    // The package's text asset at `path` (a key such as "Assets/Configs/Credits.txt"); none when
    // the package lacks it.
    static std::optional<std::string> ReadResourceText(const std::string& path);
    // The package's text asset at `path` split at `separator`, without its first empty entry;
    // none when the package lacks it.
    static std::optional<std::vector<std::string>> ReadResourcesFile(const std::string& path, char separator);

    static std::string Join(const std::string& path, const std::string& name) { return path + "//" + name; }
};
