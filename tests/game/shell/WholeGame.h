// The whole game through the driver, on a data folder of the test's own.
#pragma once

#include "driver/Driver.h"
#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "engine/io/JsonFile.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "framework/ui/UIFormLogic.h"
#include "game/foundation/UIExtension.h"
#include "game/shell/GameEntry.h"
#include "support/TestFolder.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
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

    // Before the game goes, pictures still loading come back and the main page's popups, each
    // waiting for its form to close, are closed in turn.
    void Settle()
    {
        for (int round = 0; round < 8 && m_driver && !m_driver->Finished(); ++round) {
            m_driver->RunSeconds(1);
            if (!GameEntry::UI) continue;
            for (auto* form : GameEntry::UI->GetAllLoadedUIForms()) {
                if (!form->Logic()) continue;
                const std::string& name = form->Logic()->GetNode().Name();
                if (name != "UIMainForm" && name != "UIGameForm" && name != "UIBackgroundForm")
                    GameEntry::UI->CloseUIForm(form);
            }
        }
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
        o.app.packageDir = BuiltPackage();
        if (!m_package.empty()) o.app.packageDir = m_package.string();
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

    // Runs until the play screen is open, and at least as long as pictures take to decode on
    // pool threads in real time, which the virtual clock outruns.
    void UntilPlayScreen()
    {
        auto open = [] { return UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIGameForm); };
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int frame = 0; !open() && (frame < 60 * 60 || std::chrono::steady_clock::now() < deadline); ++frame)
            m_driver->RunFrames(1);
        ASSERT_TRUE(open()) << (m_driver->Finished() ? "the game quit"
                                                     : "still in " + tess::drive::CurrentProcedureInWords());
        // A missing asset or an exception of the game since the start fails here.
        m_driver->Execute("wait 1");
    }

    // Runs until `done`, no faster than real time: a server answers in real time, and the game's
    // time limits would otherwise run out early on a busy machine.
    void UntilInRealTime(const std::function<bool()>& done, double seconds, const std::string& what)
    {
        auto start = std::chrono::steady_clock::now();
        int frames = 0;
        m_driver->RunUntil(
            [&] {
                std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(++frames) * 1000000 / 60));
                return done();
            },
            seconds, what);
    }
    void UntilMainPageInRealTime(double seconds)
    {
        UntilInRealTime([] { return UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIMainForm); }, seconds,
                        "UIMainForm");
        m_driver->Execute("until UIMainForm 30");
    }

    std::filesystem::path m_dir;
    std::filesystem::path m_package;  // in place of the baked package, when set
    std::unique_ptr<tess::drive::Driver> m_driver;
};

}  // namespace Tessary2::test
