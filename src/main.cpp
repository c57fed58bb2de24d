// Tessary: a jigsaw game.
#include "app/CommandLine.h"
#include "app/GameMain.h"

#include <cstdio>

int main(int argc, char** argv)
{
    auto parsed = tess::ParseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    try {
        tess::PrepareAppOptions(*parsed.options);
        return tess::RunGameWindow(*parsed.options);
    } catch (const std::exception& e) {
        // A bad device file, an unusable data folder: one clear line, not a crash.
        std::fprintf(stderr, "tessary: %s\n", e.what());
        return 1;
    }
}
