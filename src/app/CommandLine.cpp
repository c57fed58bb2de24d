/*
 * Turns command-line arguments into an AppOptions in two steps. Parsing records only what was
 * given and leaves the other paths empty; PrepareAppOptions then fills in the data and package
 * folders and creates the data folder. It has to run after parsing, because it takes an empty path
 * to mean "not given".
 */
#include "app/CommandLine.h"

#include "engine/core/Error.h"

#include <CLI/CLI.hpp>
#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tess {

const char* AppVersion() { return TESSARY_VERSION; }

std::string DefaultDataDir()
{
    // A relative value is passed over like an unset one: XDG_DATA_HOME=data with HOME=/home/a
    // gives /home/a/.local/share/tessary.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "tessary").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".local" / "share" / "tessary").string();
}

// The parser keeps references to the fields of `options`, which must therefore outlive the parse.
void AddAppOptions(CLI::App& cli, AppOptions& options)
{
    // No existence check here, unlike the other three: PrepareAppOptions makes this folder.
    cli.add_option("--data-dir", options.dataDir, "Folder of the player's data (default: " + DefaultDataDir() + ")");
    cli.add_option("--config", options.configFile, "Game configuration file (JSON)")->check(CLI::ExistingFile);
    cli.add_option("--device", options.devicePath, "Device settings file (JSON)")->check(CLI::ExistingFile);
    cli.add_option("--package", options.packageDir, "Folder of the baked content")->check(CLI::ExistingDirectory);
}

void PrepareAppOptions(AppOptions& options)
{
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    if (options.packageDir.empty()) {
        // SDL may return null, which leaves packageDir empty; otherwise the string is the caller's
        // to free.
        if (char* base = SDL_GetBasePath()) {
            options.packageDir = (fs::path(base) / "package").string();
            SDL_free(base);
        }
    }
    std::error_code ec;
    // True only when a folder was created, which decides below whether rights are set.
    bool made = fs::create_directories(options.dataDir, ec);
    if (ec) Throw(ErrorKind::IO, "CommandLine", "cannot make the data folder " + options.dataDir + ": " + ec.message());
    if (!fs::is_directory(options.dataDir))
        Throw(ErrorKind::IO, "CommandLine", "the data folder " + options.dataDir + " is not a folder");
    // Player data is the player's alone. A folder that was there already keeps its rights.
    if (made) fs::permissions(options.dataDir, fs::perms::owner_all, fs::perm_options::replace, ec);
}

ParsedCommandLine ParseCommandLine(int argc, char** argv)
{
    AppOptions options;
    CLI::App cli("Tessary: a jigsaw game.", "tessary");
    cli.set_version_flag("--version", std::string("tessary ") + AppVersion());
    AddAppOptions(cli, options);
    try {
        // Help and version requests also leave by a ParseError, so the handler sees them too.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version end well; bad usage is the usual status 2.
        return {std::nullopt, cli.exit(e) == 0 ? 0 : 2};
    }
    return {std::move(options), 0};
}

}  // namespace tess
