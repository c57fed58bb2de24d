// A game scene for the main page's forms, driven frame by frame on a set date.
#pragma once

#include "MainPageScene.h"
#include "support/TestFolder.h"

#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace Tessary2::test {

// Keeps the engine's pool threads from new work until released (or destroyed): pictures asked
// for meanwhile decode only afterwards, as on a loaded machine, but in an order the test chooses.
class PoolHold {
public:
    // Nothing new starts on the pool threads: the pictures asked for meanwhile come late.
    PoolHold() { tess::PausePoolWork(true); }
    ~PoolHold() { Release(); }
    PoolHold(const PoolHold&) = delete;
    PoolHold& operator=(const PoolHold&) = delete;
    void Release() { tess::PausePoolWork(false); }
};

class MainPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dataDir = TestFolder("mainpage-" + test).string();
        std::filesystem::remove_all(dataDir);
    }
    void TearDown() override
    {
        // Pictures still decoding on the pool come back before the scene goes.
        if (driver) Settle(120);
        driver.reset();
        GameEntry::ClearHandles();
        tess::Preferences::Close();
        std::filesystem::remove_all(dataDir);
    }
    void SetDate(std::string date) { m_date = std::move(date); }
    // The next opening starts with the native test switch "test" on.
    void UseTestMode()
    {
        std::filesystem::create_directories(dataDir);
        devicePath = (std::filesystem::path(dataDir) / "test-device.json").string();
        tess::File::WriteAtomic(devicePath, R"({"testSwitches": {"test": true}})");
    }

    // True once the main page is open, opened as at launch and given `frames` frames.
    bool OpenMainPage(int frames = 90)
    {
        tess::drive::DriverOptions o;
        o.app.dataDir = dataDir;
        o.app.packageDir = Package().string();
        o.app.devicePath = devicePath;
        o.date = m_date;
        std::string dir = dataDir;
        o.scene = [dir](tess::Application&) { return MainPageScene(dir); };
        driver = std::make_unique<tess::drive::Driver>(o);
        driver->RunFrames(2);
        GameEntry::DataManager->OnAppLaunch();
        GameEntry::LevelData->ProcessAllLevelResourceData(true);
        UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIMainForm, tess::UserData::Value(true));
        driver->RunFrames(frames);
        return MainForm() != nullptr;
    }

    static bool Has(EnumUIForm id) { return UIExtension::HasUIForm(GameEntry::UI, id); }
    template <class T> static T* Form(EnumUIForm id)
    {
        return dynamic_cast<T*>(UIExtension::GetUIForm(GameEntry::UI, id));
    }
    static UIMainForm* MainForm() { return Form<UIMainForm>(EnumUIForm::UIMainForm); }
    template <class T> T* View(const char* path)
    {
        tess::Node* n = MainForm() ? MainForm()->GetNode().Find(path) : nullptr;
        return n ? n->GetComponent<T>() : nullptr;
    }
    // The main page on `date` with its daily view chosen and settled for a second: the view's
    // part, or null when the page or the view is not there.
    template <class T> T* OpenDailyView(std::string date)
    {
        SetDate(std::move(date));
        if (!OpenMainPage()) return nullptr;
        MainForm()->OnClickToggleButton(1, false);
        Settle(60);
        return View<T>("Views/Daily");
    }
    // A tap on a node of an open form, through the window's own input path.
    void Tap(EnumUIForm id, const std::string& node)
    {
        VexoForm* form = UIExtension::GetUIForm(GameEntry::UI, id);
        ASSERT_NE(form, nullptr) << node;
        tess::Node* n = form->GetNode().FindDeep(node);
        ASSERT_TRUE(n && n->ActiveInScene()) << node;
        driver->Tap(n->WorldRect().Center());
    }

    // A tap on a tile waits for its picture, as a player's does.
    bool WaitForPicture(UILevelItem& item)
    {
        // Pictures decode on a pool thread, finished by the driver at the end of each frame.
        for (int frame = 0; frame < 600 && !item.Icon()->IconTexture(); ++frame) driver->RunFrames(1);
        return item.Icon()->IconTexture() != nullptr;
    }

    // Frames, each of which ends with the work it handed to the pool threads finished.
    void Settle(int frames) { driver->RunFrames(frames); }

    // An asset loaded and kept in memory, as a screen holding it keeps it; null when it fails.
    tess::AssetRef HoldAsset(const std::string& key)
    {
        auto load = GameEntry::Resource->LoadAssetAsync(key);
        for (int i = 0; i < 600 && !load.IsDone(); ++i) Settle(1);
        if (!load.IsDone() || load.IsCancelled()) return nullptr;
        try {
            return load.await_resume();
        } catch (const tess::Error&) {
            return nullptr;
        }
    }

    // Counts an event while the test runs.
    void Listen(int id, std::function<void()> f)
    {
        m_listeners.push_back(std::make_unique<Listener>(std::move(f)));
        GameEntry::Event->Subscribe(id, {m_listeners.back().get(), &Listener::On});
    }

    std::string dataDir;
    // The device file the game starts with; none by default.
    std::string devicePath;
    std::unique_ptr<tess::drive::Driver> driver;

private:
    struct Listener : tess::Object {
        explicit Listener(std::function<void()> f) : fire(std::move(f)) {}
        void On(tess::Object*, tess::GameEventArgs&) { fire(); }
        std::function<void()> fire;
    };
    std::string m_date = "2027-03-07T10:00:00";
    std::vector<std::unique_ptr<Listener>> m_listeners;
};

}  // namespace Tessary2::test
