// tessary-bake: turns the content folder and the installed picture, font and sound packages into the
// game's package and the resource server's tree.
#include "bake/Baker.h"
#include "bake/Content.h"
#include "bake/Settings.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <thread>

// Parses the command line into the bake options, queues the content jobs on one Baker, runs them,
// then mirrors the layouts folder into the output. Bad arguments end the program before any
// baking; an exception from the bake or the mirroring is printed to stderr and gives exit code 1.
int main(int argc, char** argv)
{
    using namespace tess;
    bake::BakeOptions options;
    // hardware_concurrency() may return 0 when the count is unknown, so the lower bound keeps one
    // worker; 16 hardware threads give 4.
    options.threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    std::string content, out, server, cache;
    CLI::App app{"Bakes the content folder into the package and the resource server tree"};
    app.add_option("--content", content, "the content folder")->required();
    app.add_option("--out", out, "the package folder to write")->required();
    app.add_option("--server", server, "the server tree to write (with the platform folder inside)");
    app.add_option("--cache", cache, "where fingerprints of finished steps are kept (default: next to --out)");
    app.add_option("--jobs,-j", options.threads, "worker threads (default: up to 4)");
    app.add_flag("--quiet,-q", options.quiet, "no progress lines");
    // The macro returns from main on a parse error or --help, so the lines below see both required
    // folders given.
    CLI11_PARSE(app, argc, argv);
    options.content = content;
    options.out = out;
    options.server = server;
    options.cache = cache;

    auto start = std::chrono::steady_clock::now();
    try {
        bake::Baker baker(options);
        bake::AddContentJobs(baker);
        // Jobs must be added before this call.
        VersionList list = baker.Run();
        bake::MirrorLayouts(options.content / "layouts", options.out / std::string(PackageKeys::LayoutsFolder));
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "bake: %zu assets, %d steps run, %d unchanged, %.2f s\n", list.Entries().size(),
                     baker.RanCount(), baker.SkippedCount(), seconds);
        return 0;
    } catch (const Error& e) {
        std::fprintf(stderr, "bake failed: %s: %s\n", e.Origin().c_str(), e.Message().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bake failed: %s\n", e.what());
    }
    // Both handlers fall through to here, so calling scripts see the failure.
    return 1;
}
