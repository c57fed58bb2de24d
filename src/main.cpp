// Tessary: a jigsaw game.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--version")) {
            std::puts("tessary 1.0.0");
            return 0;
        }
    }
    std::puts("usage: tessary [--data-dir DIR] [--config FILE] [--device FILE] [--help] [--version]");
    return 0;
}
