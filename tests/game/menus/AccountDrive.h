// Installs of the whole game that share one cloud folder, each launch played in a process of its
// own (the game keeps statics), driven through its forms as a player would.
#pragma once

#include "driver/Driver.h"
#include "engine/core/Json.h"
#include "engine/io/File.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/VexoForm.h"
#include "game/shell/GameEntry.h"
#include "support/TestFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace Tessary2::test {

class AccountDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_folder = TestFolder("accounts-" + test);
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // The device file of an install: the shared cloud, one social profile for every install, and
    // the given failures and test switch.
    std::string Device(const std::string& install, const tess::Json& failures, bool testMode) const
    {
        tess::Json device = tess::Json::Object();
        device["folders"]["cloud"] = (m_folder / "cloud").string();
        device["folders"]["pictures"] = (m_folder / "pictures").string();
        device["profile"]["name"] = "Robin";
        device["profile"]["id"] = "robin-1";
        device["failures"] = failures;
        device["testSwitches"]["test"] = testMode;
        std::string path = (m_folder / (install + "-device.json")).string();
        tess::File::WriteAtomic(path, device.Dump(1));
        return path;
    }

    // Plays one launch of `install` in a child process; the play returns what went wrong, or
    // nothing. Returns the child's complaint, or "" when it played through.
    std::string Launch(const std::string& install, const std::function<std::string(tess::drive::Driver&)>& play,
                       const tess::Json& failures = tess::Json::Object(), const std::string& date = kDate,
                       bool testMode = false)
    {
        std::string device = Device(install, failures, testMode);
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return "no pipe";
        pid_t child = fork();
        if (child == 0) {
            close(pipeFds[0]);
            std::string complaint;
            try {
                tess::drive::DriverOptions o;
                o.app.dataDir = (m_folder / install).string();
                o.app.devicePath = device;
                o.app.packageDir = BuiltPackage();
                o.date = date;
                tess::drive::Driver d(o);
                d.Execute("past-tutorial");
                complaint = play(d);
                if (complaint.empty() && !d.Finished()) {
                    d.RunSeconds(1.5);  // the stores reach the disk within a second of a change
                    d.Execute("quit");
                    d.RunFrames(2);
                }
            } catch (const std::exception& e) {
                complaint = std::string("failed: ") + e.what();
            }
            (void)!write(pipeFds[1], complaint.data(), complaint.size());
            close(pipeFds[1]);
            _exit(0);
        }
        close(pipeFds[1]);
        std::string complaint;
        char buffer[512];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) complaint.append(buffer, size_t(n));
        close(pipeFds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status)) return "the launch of " + install + " crashed";
        return complaint;
    }

public:
    static bool Has(EnumUIForm id) { return UIExtension::HasUIForm(GameEntry::UI, id); }
    static VexoForm* Form(EnumUIForm id) { return UIExtension::GetUIForm(GameEntry::UI, id); }
    // The node of that name anywhere in the open form, when it shows.
    static tess::Node* Shown(EnumUIForm id, const std::string& name)
    {
        VexoForm* form = Form(id);
        if (!form) return nullptr;
        // "A/B": the child path B of the first node named A.
        size_t slash = name.find('/');
        tess::Node* node = form->GetNode().FindDeep(name.substr(0, slash));
        if (node && slash != std::string::npos) node = node->Find(name.substr(slash + 1));
        return node && node->ActiveInScene() ? node : nullptr;
    }
    // A tap on it through the window's own input path; false when it does not show.
    static bool Tap(tess::drive::Driver& d, EnumUIForm id, const std::string& name, double settle = 0.6)
    {
        tess::Node* node = Shown(id, name);
        if (!node) return false;
        d.Tap(node->WorldRect().Center());
        d.RunSeconds(settle);
        return true;
    }
    static std::string FormName(EnumUIForm id) { return EnumUIFormName(static_cast<int>(id)).value_or("?"); }
    // Runs until the form is open and takes input.
    static void Until(tess::drive::Driver& d, EnumUIForm id, double seconds = 30)
    {
        d.Execute("until " + FormName(id) + " " + std::to_string(int(seconds)));
        // The launch splash plays over a fresh main page and takes every touch until it has faded.
        if (id == EnumUIForm::UIMainForm) d.RunSeconds(kSplashSeconds);
    }
    // Runs until the game has read the player's data again after a restart. A wiped player starts
    // over in the first tutorial level, whose picture decodes on a pool thread in real time, so
    // the data is what is waited for, not a form.
    static void UntilStarted(tess::drive::Driver& d, double seconds = 40)
    {
        auto started = [] { return GameEntry::DataManager && GameEntry::DataManager->LaunchSucceed; };
        d.RunUntil(started, seconds, "the data of the restarted game");
        d.RunSeconds(1);
    }
    // The main page's own popups (a daily gift, a rating request) dismissed with the back key, as a
    // player who wants the settings would.
    static std::string DismissPopups(tess::drive::Driver& d)
    {
        for (int i = 0; i < 6; ++i) {
            bool any = false;
            for (const char* group : {"Popup", "Top"}) {
                tess::UIGroup* g = GameEntry::UI ? GameEntry::UI->GetUIGroup(group) : nullptr;
                any = any || (g && g->UIFormCount() > 0);
            }
            if (!any) return "";
            d.Execute("back");
            d.RunSeconds(0.8);
        }
        std::ostringstream forms;
        d.SetOutput(forms);
        d.Execute("forms");
        return "a popup stays: " + forms.str();
    }
    // A player's fling up the page, to reach the rows below the fold.
    static void ScrollDown(tess::drive::Driver& d)
    {
        d.Drag({540, 500}, {540, 1500}, 0.3);
        d.RunSeconds(1);
    }
    static void Open(tess::drive::Driver& d, EnumUIForm id)
    {
        if (std::string why = DismissPopups(d); !why.empty()) throw std::runtime_error(why);
        d.Execute("open " + FormName(id));
        Until(d, id);
        d.RunSeconds(0.4);
    }

    static constexpr const char* kDate = "2027-03-07T10:00:00";
    static constexpr double kSplashSeconds = 4;

protected:
    std::filesystem::path m_folder;
};

// Fails the play with a message when `ok` is false.
#define PLAY_CHECK(ok, message)                                                                                        \
    do {                                                                                                               \
        if (!(ok)) return std::string(message);                                                                        \
    } while (0)

}  // namespace Tessary2::test
