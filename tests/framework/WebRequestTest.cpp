/*
 * Checks web requests and file downloads against a local server, with results arriving as events
 * while the frame loop is stepped. Each test appends what it hears to one list and waits for an
 * entry before sending the next request, so the order of the list is fixed. The final comparison
 * then covers content, order and number at once.
 */
#include "Frames.h"
#include "LoopbackServer.h"
#include "engine/io/File.h"
#include "framework/event/EventComponent.h"
#include "framework/web/WebRequestComponent.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(WebRequest, AnswersByEventWithTheUserDataAndAnErrorStatusIsAFailure)
{
    test::Frames frames;
    test::LoopbackServer server;
    server.Put("AssetsVersion.txt", R"({"InternalResourceVersion": 3})");
    auto* events = frames.Root().AddComponent<EventComponent>();
    auto* web = frames.Root().AddComponent<WebRequestComponent>();
    Node me;
    std::vector<std::string> heard;
    events->Subscribe(WebRequestSuccessEventArgs::EventId(), EventHandler::Of([&](Object*, GameEventArgs& e) {
                          auto& s = static_cast<WebRequestSuccessEventArgs&>(e);
                          // The prefix appears only if the event carries the very pointer given
                          // with the request, so one string proves both user data and body.
                          heard.push_back((s.Data.Is(&me) ? "mine " : "") + s.Bytes);
                      }));
    events->Subscribe(WebRequestFailureEventArgs::EventId(), EventHandler::Of([&](Object*, GameEventArgs& e) {
                          heard.push_back("failed " + static_cast<WebRequestFailureEventArgs&>(e).ErrorMessage);
                      }));
    web->SetTimeout(2);
    // The file was put without a query, and the server still finds it with one.
    int ok = web->AddWebRequest(server.Prefix() + "AssetsVersion.txt?Time=1", std::nullopt, {}, 0, &me);
    EXPECT_EQ(web->GetStatus(ok), WebTaskStatus::Doing);
    frames.StepUntil([&] { return heard.size() == 1; });
    web->AddWebRequest(server.Prefix() + "Nope.txt");
    frames.StepUntil([&] { return heard.size() == 2; });
    int dropped = web->AddWebRequest(server.Prefix() + "AssetsVersion.txt");
    EXPECT_TRUE(web->RemoveWebRequest(dropped));
    // Gives a removed request time to answer all the same; a third entry would break the
    // comparison below.
    frames.Step(30);
    EXPECT_EQ(heard, (std::vector<std::string>{"mine {\"InternalResourceVersion\": 3}", "failed HTTP 404"}));
    // A finished request is forgotten, so its id yields no status.
    EXPECT_FALSE(web->GetStatus(ok).has_value());
}

TEST(Download, WritesTheWholeFileOrNothing)
{
    test::Frames frames;
    test::LoopbackServer server;
    server.Put("big.bin", std::string(100000, 'x'));
    // The body is registered as well, so the failure comes from the fault and not from a missing
    // file.
    server.SetFault("cut.bin", test::LoopbackServer::Fault::Drop);
    server.Put("cut.bin", std::string(100000, 'y'));
    auto* events = frames.Root().AddComponent<EventComponent>();
    auto* downloads = frames.Root().AddComponent<DownloadComponent>();
    auto dir = TestFolder("download");
    std::vector<std::string> heard;
    events->Subscribe(DownloadSuccessEventArgs::EventId(), EventHandler::Of([&](Object*, GameEventArgs& e) {
                          heard.push_back("ok " +
                                          std::to_string(static_cast<DownloadSuccessEventArgs&>(e).CurrentLength));
                      }));
    events->Subscribe(DownloadFailureEventArgs::EventId(),
                      EventHandler::Of([&](Object*, GameEventArgs&) { heard.push_back("failed"); }));
    downloads->AddDownload((dir / "big.bin").string(), server.Prefix() + "big.bin");
    frames.StepUntil([&] { return heard.size() == 1; });
    downloads->AddDownload((dir / "cut.bin").string(), server.Prefix() + "cut.bin");
    frames.StepUntil([&] { return heard.size() == 2; });
    EXPECT_EQ(heard, (std::vector<std::string>{"ok 100000", "failed"}));
    EXPECT_EQ(File::Size(dir / "big.bin"), 100000);
    // A failed transfer leaves nothing under the target name, so a file found there can be taken
    // as whole.
    EXPECT_FALSE(std::filesystem::exists(dir / "cut.bin"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tess
