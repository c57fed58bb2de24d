#include "PlayedGame.h"

#include "Figures.h"
#include "driver/Driver.h"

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

}  // namespace bench
