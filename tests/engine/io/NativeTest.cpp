/*
 * Checks the values, calls and messages that cross between the engine and its native side, with a
 * fake bridge giving the answers. A call returns its result at once from the bridge that is set,
 * while a message is held until a later frame hands it to its receivers. The bridge and the
 * receivers are static state, so the tests that touch them call Native::Reset() both first and
 * last.
 */
#include "engine/io/Native.h"
#include "engine/core/Error.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/io/FakeNativeBridge.h"

#include <gtest/gtest.h>
#include <thread>

using namespace tess;

namespace {
// Runs one frame by hand: the clock moves first, then the frame's work, then its end-of-frame
// work.
void Frame()
{
    Time::BeginFrame(Time::kFrameSeconds);
    Scheduler::Main().RunFrame();
    Scheduler::Main().RunEndOfFrame();
}
}  // namespace

TEST(Native, ValuesKeepTheirTypesAndNullTextDiffersFromEmpty)
{
    NativeValue null = NativeValue::NullText();
    NativeValue empty = std::string();
    EXPECT_TRUE(null.IsNullText());
    EXPECT_FALSE(empty.IsNullText());
    EXPECT_NE(null, empty);
    // AsText flattens null to "", so a caller who must tell the two apart needs IsNullText or
    // AsOptionalText.
    EXPECT_EQ(null.AsText(), "");
    EXPECT_FALSE(null.AsOptionalText().has_value());
    EXPECT_EQ(null.ToJson(), Json());
    EXPECT_EQ(empty.ToJson(), Json(""));

    EXPECT_EQ(NativeValue(true).GetType(), NativeValue::Type::Bool);
    EXPECT_EQ(NativeValue(3).GetType(), NativeValue::Type::Int);
    EXPECT_EQ(NativeValue(int64_t{3}).GetType(), NativeValue::Type::Long);
    EXPECT_EQ(NativeValue(1.5f).GetType(), NativeValue::Type::Float);
    EXPECT_EQ(NativeValue(1.5).GetType(), NativeValue::Type::Double);
    // C++ prefers turning a bare literal's pointer into a bool over building a std::string, so
    // text needs a constructor of its own.
    EXPECT_EQ(NativeValue("x").GetType(), NativeValue::Type::Text);
    EXPECT_EQ(NativeValue(std::vector<std::string>{"a"}).GetType(), NativeValue::Type::TextArray);
    EXPECT_EQ(NativeValue(Bytes{1}).GetType(), NativeValue::Type::Bytes);
    EXPECT_EQ(NativeValue(Json{{"a", 1}}).AsJson().GetInt("a"), 1);
    EXPECT_TRUE(NativeValue().IsVoid());
    // An Int widens to a Long, but numbers and text never convert into each other: "3" is not
    // parsed.
    EXPECT_EQ(NativeValue(3).AsLong(), 3);
    EXPECT_THROW(NativeValue(3).AsText(), Error);
    EXPECT_THROW(NativeValue("3").AsInt(), Error);

    std::string heard;
    auto listener = std::make_shared<NativeListener>(
        "Unread", [&](const std::string& method, const NativeArgs& args) { heard = method + args[0].AsText(); });
    NativeValue(listener).AsListener()->Invoke("onCount", {"4"});
    EXPECT_EQ(heard, "onCount4");
}

TEST(Native, CallsGoThroughTheBridge)
{
    Native::Reset();
    EXPECT_THROW(Native::Call("Info", "getVersion"), Error);
    auto bridge = std::make_shared<FakeNativeBridge>();
    bridge->Returns("Info", "getVersion", "1.2.3");
    bridge->On("Info", "isTestOn", [](const NativeArgs& args) { return NativeValue(args.at(0).AsText() == "test"); });
    Native::SetBridge(bridge);
    EXPECT_EQ(Native::Call("Info", "getVersion").AsText(), "1.2.3");
    EXPECT_TRUE(Native::Call("Info", "isTestOn", {"test"}).AsBool());
    EXPECT_FALSE(Native::Call("Info", "isTestOn", {""}).AsBool());
    try {
        Native::Call("Info", "nope", {NativeValue::NullText()});
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::NotSupported);
    }
    auto calls = bridge->Calls();
    // One getVersion, two isTestOn and the refused "nope": a call the bridge fails is recorded
    // too.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[3].method, "nope");
    EXPECT_TRUE(calls[3].args[0].IsNullText());
    Native::Reset();
}

TEST(Native, MessagesArriveInALaterFrameInOrder)
{
    Native::Reset();
    std::vector<std::string> got;
    int id = Native::AddReceiver("Receiver", [&](const std::string& m, const std::string& a) {
        got.push_back(m + ":" + a);
        if (m == "first") Native::SendMessage("Receiver", "fromHandler", "");  // next frame, not this one
    });
    std::vector<std::string> all;
    Native::Messages().Add([&](const NativeMessage& m) { all.push_back(m.receiver + "." + m.method); });

    Native::SendMessage("Receiver", "first", "1");
    std::thread worker([] { Native::SendMessage("Receiver", "second", "2"); });
    // Joining here fixes the order: "second" is queued after "first" and before "lost".
    worker.join();
    Native::SendMessage("Nobody", "lost", "");
    EXPECT_TRUE(got.empty());  // never at once
    Frame();
    EXPECT_EQ(got, (std::vector<std::string>{"first:1", "second:2"}));
    EXPECT_EQ(all, (std::vector<std::string>{"Receiver.first", "Receiver.second", "Nobody.lost"}));
    Frame();
    EXPECT_EQ(got.back(), "fromHandler:");

    Native::RemoveReceiver(id);
    Native::SendMessage("Receiver", "after", "");
    Frame();
    // The three are first, second and fromHandler; "after" was sent once the receiver was gone.
    EXPECT_EQ(got.size(), 3u);
    Native::Reset();
}
