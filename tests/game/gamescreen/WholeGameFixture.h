// The whole game over a device file with a pictures folder of the test's own, played as a
// player would: a small picture to its end, the save and share buttons, the calls
// the game made to the device.
#pragma once

#include "../shell/WholeGame.h"
#include "engine/io/File.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/UIExtension.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <filesystem>

namespace Tessary2::test {

namespace fs = std::filesystem;

class WholeGameTest : public WholeGame {
protected:
    // The game of a player past the tutorial, over a device file with the test's own pictures
    // folder and the members `device` adds, idle on the main page.
    void Launch(const std::string& device = "")
    {
        m_pictures = m_dir / "pictures";
        std::string file = R"({"callLog": true, "folders": {"pictures": ")" + m_pictures.string() + "\"}" +
                           (device.empty() ? "" : ", " + device) + "}";
        d = &Start("2027-03-07T10:00:00", true, {}, file);
        Run("until UIMainForm 20");
        Run("wait 2");
    }

    // Plays a small picture to its end, as a player would, until the reward's buttons show.
    void PlayToReward()
    {
        Run("start land-stream 36");
        Run("until UIGameForm 20");
        UntilInputFree();
        Run("solve");
        Run("until UIGameFinishedForm 20");
        Run("wait 3");
    }

    // Plays a small picture to its end and takes the reward.
    void Finish()
    {
        PlayToReward();
        Run("tap UIGameFinishedForm/Normal/Buttons/Get");
        Run("wait 4");
    }

    // The watermark form for a save or share button (a play-screen button by its name, or a path),
    // answered with `choice`.
    void SaveOrShare(const std::string& button, const char* choice = "Cancel")
    {
        Run("tap " + (button.find('/') == std::string::npos ? "UIGameForm/FinishButtons/" + button : button));
        Run("until UIRemoveWatermarkForm 5");
        Run("wait 1.5");
        Run(std::string("tap UIRemoveWatermarkForm/Dialog/Content/") + choice);
        Run("wait 2");
    }

    // Pictures decode in the machine's own time: the play screen's opening may block input a
    // little longer under load.
    void UntilInputFree()
    {
        d->RunUntil([] { return GameEntry::BuiltinData && !GameEntry::BuiltinData->IsEventsBlocking(); }, 15, "input");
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
        WholeGame::TearDown();
        GameEntry::ClearHandles();
    }

    fs::path m_pictures;
    tess::drive::Driver* d = nullptr;  // the base's
};

}  // namespace Tessary2::test
