#include "PlayedGame.h"

#include "Figures.h"
#include "driver/Driver.h"

#include <cstdio>

namespace bench {

PlayedGame::PlayedGame(const std::filesystem::path& folder, glm::ivec2 glSize) : m_dataDir(folder / "data")
{
    tess::drive::DriverOptions o;
    o.app.dataDir = m_dataDir.string();
    o.app.packageDir = PackageDir().string();
    // Today, so that the real game finds the folder as a player left it a moment ago.
    o.date = NowIso();
    o.glSize = glSize;
    o.shotsDir = folder.string();
    m_driver = std::make_unique<tess::drive::Driver>(o);
    m_driver->Execute("past-tutorial");
    m_driver->Execute("until UIMainForm 40");
    m_driver->RunSeconds(4);  // the splash fades and the page's pictures arrive
}

PlayedGame::~PlayedGame() = default;

void PlayedGame::Start(const std::string& picture, int pieces)
{
    constexpr int kTries = 3;
    for (int i = 1;; ++i) {
        try {
            m_driver->Execute("start " + picture + " " + std::to_string(pieces));
            return;
        } catch (const tess::drive::Failure& e) {
            if (i == kTries) throw;
            std::fprintf(stderr, "start %s %d: %s; again\n", picture.c_str(), pieces, e.what());
            m_driver->Execute("back");
            m_driver->RunSeconds(2);
        }
    }
}

}  // namespace bench
