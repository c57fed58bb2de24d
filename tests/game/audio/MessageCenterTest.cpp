/*
 * Checks how AudioPluginMessageCenter delivers messages, and the small static rules of the audio
 * windows. The first test subscribes Listener objects that log what they hear into one shared
 * list, so the list shows the order of delivery across all of them. The second calls the windows'
 * static functions directly and needs no window.
 */
#include "game/audio/AudioPluginMessageCenter.h"
#include "game/audio/EditWindow.h"
#include "game/audio/FileOperationWindow.h"
#include "game/audio/MainWindow.h"
#include "game/audio/RecentlyPlayWindow.h"

#include "engine/core/Error.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Rizuvuvidi::AudioPlugin::Runtime;

namespace {

using T = AudioPluginMessageType;

struct Listener {
    std::vector<std::string>* heard = nullptr;
    std::string name;
    Listener* toRemove = nullptr;
    bool fail = false;

    // The order matters: the message is logged first, then the other listener is removed, and the
    // throw comes last, so a failing listener has still done both.
    void On(const AudioPluginMessage* m)
    {
        heard->push_back(name + ":" + AudioPluginMessageTypeName(m->Type));
        if (toRemove) AudioPluginMessageCenter::Unsubscribe(T::StopSound, toRemove, &Listener::On);
        if (fail) tess::Throw(tess::ErrorKind::Argument, "Listener", "broken");
    }
};

TEST(MessageCenterTest, DeliveryWalksACopyAndAFailingHandlerStopsNoOther)
{
    std::vector<std::string> heard;
    Listener a{&heard, "a"}, b{&heard, "b"}, c{&heard, "c"};
    a.toRemove = &b;  // b still hears the message being delivered, and not the next
    a.fail = true;
    // The second &a is a duplicate subscription and must not add a second delivery.
    for (auto* l : {&a, &b, &c, &a}) AudioPluginMessageCenter::Subscribe(T::StopSound, l, &Listener::On);
    EXPECT_EQ(AudioPluginMessageCenter::ListenerCount(T::StopSound), 3u);  // a once

    AudioPluginMessageCenter::Publish(AudioPluginMessage(T::StopSound));
    AudioPluginMessageCenter::Publish(AudioPluginMessage(T::StopSound));
    AudioPluginMessageCenter::Publish(AudioPluginMessage(T::AddSound));  // nobody listens
    // In the first round a removes b and throws, yet b and c are still called. In the second round
    // b is gone, which makes 3 + 2 = 5 entries.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"a:StopSound", "b:StopSound", "c:StopSound", "a:StopSound", "c:StopSound"}));
    // The center is static and holds pointers to these local listeners, so they must be taken out
    // before the test returns. b has already been removed by a.
    for (auto* l : {&a, &c}) AudioPluginMessageCenter::Unsubscribe(T::StopSound, l, &Listener::On);
    EXPECT_EQ(AudioPluginMessageCenter::ListenerCount(T::StopSound), 0u);
}

TEST(MessageCenterTest, TheWindowsRules)
{
    // A saved volume is the slider's tenth, ties to the even tenth.
    struct Volume {
        // In tenths, 0.25 is 2.5 and goes down to 2, while 0.35 is 3.5 and goes up to 4. 0.26 is
        // no tie and goes to the nearer 3.
        float slider, saved;
    };
    for (auto [slider, saved] :
         {Volume{0.25f, 0.2f}, Volume{0.35f, 0.4f}, Volume{0.26f, 0.3f}, Volume{1, 1}, Volume{0, 0}})
        EXPECT_FLOAT_EQ(EditItemCell::RoundedVolume(slider), saved) << slider;
    // The label shows the rounded value, so it agrees with what is saved.
    EXPECT_EQ(EditItemCell::VolumeText(0.25f), "当前音量: 0.2");

    // A new asset's folder is its whole directory below the sound root.
    EXPECT_EQ(FileOperationWindow::ExtractAssetPath("click.wav"), "");
    // Everything before the last slash is kept, including a folder that is itself named "Sound".
    EXPECT_EQ(FileOperationWindow::ExtractAssetPath("UI/click.wav"), "UI");
    EXPECT_EQ(FileOperationWindow::ExtractAssetPath("Music/Sound/theme.ogg"), "Music/Sound");

    // The second argument is searched for as one piece in the first, ignoring case. Spaces count,
    // so "click " is not found in "click", and an empty search matches nothing.
    EXPECT_TRUE(MainWindow::FuzzyMatch("Button Click", "CLICK"));
    EXPECT_TRUE(MainWindow::FuzzyMatch("a b", " b"));
    EXPECT_FALSE(MainWindow::FuzzyMatch("click", "click "));
    EXPECT_FALSE(MainWindow::FuzzyMatch("", "a"));
    EXPECT_FALSE(MainWindow::FuzzyMatch("a", ""));
    // Case beyond ASCII.
    EXPECT_TRUE(MainWindow::FuzzyMatch("Ärger", "ä"));
    // Lower-casing alone would not match these: "ß" has to be folded to "ss" for the two to become
    // equal.
    EXPECT_TRUE(MainWindow::FuzzyMatch("Straße", "STRASSE"));
    EXPECT_TRUE(RecentlyPlayWindow::FuzzyMatch("ПРИВЕТ", "вет"));
}

}  // namespace
