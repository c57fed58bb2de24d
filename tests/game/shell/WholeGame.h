// The whole game through the driver, on a data folder of the test's own.
#pragma once

#include "driver/Driver.h"
#include "driver/tests/TestFolder.h"
#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "engine/io/JsonFile.h"
#include "framework/ui/UIComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/shell/GameEntry.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace Tessary2::test {

class WholeGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_dir = TestFolder("game-" + test);
        std::filesystem::remove_all(m_dir);
    }
    void TearDown() override
    {
        Settle();
        std::filesystem::remove_all(m_dir);
    }

    // Pictures still loading come back before the game goes.
    void Settle()
    {
        if (m_driver && !m_driver->Finished()) m_driver->RunSeconds(8);
        m_driver.reset();
    }

    // The game on a fresh or kept data folder; `config` replaces the package's configuration and
    // `device` is the device file's JSON.
    tess::drive::Driver& Start(const std::string& date, bool pastTutorial, const std::string& config = {},
                               const std::string& device = {})
    {
        tess::drive::DriverOptions o;
        o.app.dataDir = (m_dir / "data").string();
        o.app.configFile = config;
        if (!device.empty()) {
            std::filesystem::create_directories(m_dir);
            o.app.devicePath = (m_dir / "device.json").string();
            tess::File::WriteAtomic(o.app.devicePath, device);
        }
        if (const char* build = std::getenv("TESSARY_BUILD_DIR"))
            o.app.packageDir = (std::filesystem::path(build) / "package").string();
        o.date = date;
        m_driver = std::make_unique<tess::drive::Driver>(o);
        if (pastTutorial) m_driver->Execute("past-tutorial");
        return *m_driver;
    }

    // The device's schedule: id -> entry (body, title, due in Unix seconds).
    std::map<int, tess::Json> Schedule() const
    {
        std::map<int, tess::Json> out;
        auto file = m_dir / "data" / "device" / "notifications.json";
        if (!std::filesystem::exists(file)) return out;
        tess::JsonFile::Load(file).value.ForEachMember(
            [&](const std::string& id, const tess::Json& entry) { out[std::stoi(id)] = entry; });
        return out;
    }

    // Runs until the play screen is open. The tutorial's own overlay is not part of the game yet,
    // so its missing layout (and the failed opening it raises) is allowed here, and nothing else:
    // frames run directly.
    void UntilPlayScreen()
    {
        int exceptions = tess::Log::ExceptionCount();
        int missing = tess::Log::MissingCount();
        auto open = [] { return UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIGameForm); };
        // The picture decodes off the main thread, in the machine's own time.
        for (int frame = 0; frame < 60 * 60 && !open(); ++frame) {
            m_driver->RunFrames(1);
            if (frame > 30) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        m_driver->RunSeconds(1);
        ASSERT_TRUE(open());
        EXPECT_LE(tess::Log::ExceptionCount(), exceptions + 1);
        EXPECT_LE(tess::Log::MissingCount(), missing + 1);
    }

    std::filesystem::path m_dir;
    std::unique_ptr<tess::drive::Driver> m_driver;
};

}  // namespace Tessary2::test
