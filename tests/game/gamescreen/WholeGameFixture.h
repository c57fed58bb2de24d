// The whole game in the driver over a device file of the test's own (its pictures folder too),
// played as a player would: a small picture to its end, the save and share buttons, the calls
// the game made to the device.
#pragma once

#include "driver/Driver.h"
#include "driver/tests/TestFolder.h"
#include "engine/io/File.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/UIExtension.h"
#include "game/shell/GameEntry.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace Tessary2::test {

namespace fs = std::filesystem;

class WholeGameTest : public ::testing::Test {
protected:
    // The game over a device file of `device` (JSON members), its pictures folder the test's own.
    void Launch(const std::string& device = "")
    {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_dir = TestFolder("whole-game-" + test);
        fs::create_directories(m_dir);
        m_pictures = m_dir / "pictures";
        {
            std::ofstream out(m_dir / "device.json");
            out << R"({"callLog": true, "folders": {"pictures": ")" << m_pictures.string() << "\"}"
                << (device.empty() ? "" : ", " + device) << "}";
        }
        tess::drive::DriverOptions o;
        o.app.dataDir = (m_dir / "data").string();
        o.app.devicePath = (m_dir / "device.json").string();
        if (const char* build = std::getenv("TESSARY_BUILD_DIR")) {
            o.app.packageDir = (fs::path(build) / "package").string();
            o.shotsDir = (fs::path(build) / "shots").string();
        }
        d = std::make_unique<tess::drive::Driver>(std::move(o));
        Run("until UIMainForm 20");
        Run("wait 2");
    }

    // Plays a small picture to its end and takes the reward, as a player would.
    void Finish()
    {
        Run("start land-stream 36");
        Run("until UIGameForm 20");
        Run("solve");
        Run("until UIGameFinishedForm 20");
        Run("wait 3");
        Run("tap UIGameFinishedForm/Normal/Buttons/Get");
        Run("wait 4");
    }

    // The watermark form for the save or share button, answered with `choice`.
    void SaveOrShare(const char* button, const char* choice = "Cancel")
    {
        Run(std::string("tap UIGameForm/FinishButtons/") + button);
        Run("until UIRemoveWatermarkForm 5");
        Run("wait 1.5");
        Run(std::string("tap UIRemoveWatermarkForm/Dialog/Content/") + choice);
        Run("wait 2");
    }

    std::vector<fs::path> Pictures() const
    {
        std::vector<fs::path> out;
        if (fs::exists(m_pictures))
            for (auto& entry : fs::directory_iterator(m_pictures)) out.push_back(entry.path());
        return out;
    }

    size_t Calls(const std::string& method) const
    {
        std::string log = tess::File::ReadText(m_dir / "data" / "device" / "calls.jsonl");
        size_t n = 0;
        for (size_t at = log.find("\"" + method + "\""); at != std::string::npos;
             at = log.find("\"" + method + "\"", at + 1))
            ++n;
        return n;
    }

    static bool Open(EnumUIForm form) { return UIExtension::HasUIForm(GameEntry::UI, form); }

    void Run(const std::string& line) { d->Execute(line); }

    void TearDown() override
    {
        d.reset();
        GameEntry::ClearHandles();
    }

    fs::path m_dir, m_pictures;
    std::unique_ptr<tess::drive::Driver> d;
};

}  // namespace Tessary2::test
