// tessary-drive: plays the game from a script (or standard input) with no window.
#include "app/CommandLine.h"
#include "driver/Driver.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

// Exits with 2 for a bad command line or a script that cannot be opened, with 1 for an exception
// that gets out of the driver, and otherwise with what RunScript returns.
int main(int argc, char** argv)
{
    tess::drive::DriverOptions options;
    std::string script;
    CLI::App cli("Plays Tessary from a script, one command a line, with no window and a virtual clock.",
                 "tessary-drive");
    tess::AddAppOptions(cli, options.app);
    // The option must already have been added by AddAppOptions, because get_option throws for an
    // unknown name.
    cli.get_option("--data-dir")->required();
    cli.add_option("--date", options.date, "The wall clock at the start, UTC")->capture_default_str();
    cli.add_option("--zone", options.zone, "The local time zone: UTC, an offset (+09:00) or a zone name (Asia/Tokyo)")
        ->capture_default_str();
    cli.add_option("--seed", options.seed, "Seed of every random choice")->capture_default_str();
    cli.add_flag("--survive-exceptions", options.surviveExceptions,
                 "Print an exception that the game lives through and go on, instead of ending the run");
    cli.add_option("--shots", options.shotsDir, "Folder for `shot` pictures")->capture_default_str();
    cli.add_option("SCRIPT", script, "The script; standard input without one")->check(CLI::ExistingFile);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help as a ParseError too, with exit code 0. Its various other codes are
        // folded into 2.
        return cli.exit(e) == 0 ? 0 : 2;
    }

    try {
        // The options are moved away here and must not be read afterwards. The script path is a
        // separate variable for use below.
        tess::drive::Driver driver(std::move(options));
        if (script.empty()) return driver.RunScript(std::cin, "stdin", std::cerr);
        std::ifstream in(script);
        // ExistingFile only checked that the path exists, so opening can still fail, for instance
        // for lack of permission.
        if (!in) {
            std::cerr << "tessary-drive: cannot read " << script << "\n";
            return 2;
        }
        return driver.RunScript(in, script, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "tessary-drive: " << e.what() << "\n";
        return 1;
    }
}
