// The whole game, played by the driver on the virtual clock over a data folder of its own: a
// returning player whose tutorial is done, on an idle main page once made.
#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace tess::drive {
class Driver;
}

namespace bench {

class PlayedGame {
public:
    // `glSize`: the pixels of the hidden window it draws in; zero: the screen's.
    explicit PlayedGame(const std::filesystem::path& folder, glm::ivec2 glSize = {0, 0});
    ~PlayedGame();
    tess::drive::Driver& Driver() { return *m_driver; }
    // Enters or continues a level from its library tile as `start` does; a tap the loaded
    // machine let pass unanswered is tried again, once what stands over the page is closed.
    void Start(const std::string& picture, int pieces);

    // The data folder, which the real game may open once this is gone.
    const std::filesystem::path& DataDir() const { return m_dataDir; }

private:
    std::filesystem::path m_dataDir;
    std::unique_ptr<tess::drive::Driver> m_driver;
};

}  // namespace bench
