// The command line shared by the game and the driver: where player data, the config, the device
// file and the package are.
#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace tess {

struct AppOptions {
    std::string dataDir;          // player data: settings, preferences, progress, device/
    std::string configFile;       // empty: the package's own
    std::string devicePath;       // empty: the desktop's defaults
    std::string packageDir;       // the baked content; empty: "package" beside the program
    bool logNativeCalls = false;  // every native call to `dataDir/device/calls.jsonl` (the driver)
};

// "1.0.0"
const char* AppVersion();

// `$XDG_DATA_HOME/tessary`, or `~/.local/share/tessary` when that is unset.
std::string DefaultDataDir();

// Adds --data-dir, --config, --device and --package to a parser; the driver has its own parser
// around the same options.
void AddAppOptions(CLI::App& cli, AppOptions& options);

// Fills in the defaults and makes the data folder (owner only). An `IO` error when it cannot be
// made.
void PrepareAppOptions(AppOptions& options);

struct ParsedCommandLine {
    std::optional<AppOptions> options;  // empty: exit with `exitCode` (help, version, bad usage)
    int exitCode = 0;
};
// Parses `tessary`'s own command line; prints help, the version or the error itself.
ParsedCommandLine ParseCommandLine(int argc, char** argv);

}  // namespace tess
