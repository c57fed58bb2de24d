// The game and the desktop device must agree on every native method: a facade's call that the
// device does not know would fail on the desktop only at the moment it is made. And every answer
// the device gives must be one the device file can set, or a path of the game that hangs on
// another answer could never be played on the desktop.
#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "game/platform/NativeMethod.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>

using tess::Json;
using tess::NativeArgs;
using tess::NativeValue;
using tess::device::DesktopDevice;
using tess::device::DeviceConfig;

TEST(NativeAgreement, EveryFacadeMethodIsKnownToTheDeviceWithItsArgumentCount)
{
    auto dir = TestFolder("agreement");
    tess::device::DesktopDevice device(tess::device::DeviceConfig{}, dir.string());
    tess::device::InstallAll(device);
    ASSERT_FALSE(NativeMethod::All().empty());
    for (auto* m : NativeMethod::All())
        EXPECT_TRUE(device.Has(m->JavaClass(), m->Name(), m->ArgCount()))
            << m->JavaClass() << "." << m->Name() << " with " << m->ArgCount() << " arguments";
    std::filesystem::remove_all(dir);
}

namespace {

// What one call of a method answers: its result, the payloads of the messages it sends back and
// the first arguments of its listener calls, within the seconds a native screen takes.
struct Answered {
    NativeValue returned;
    std::vector<std::string> payloads;
    std::vector<NativeValue> told;
    std::string error;  // the call failed with these arguments
    bool Answers() const { return !returned.IsVoid() || !payloads.empty() || !told.empty(); }
};

NativeValue Sample(char letter, const std::shared_ptr<tess::NativeListener>& listener)
{
    switch (letter) {
    case 'z': return NativeValue(true);
    case 'i': return NativeValue(int32_t{1});
    case 'j': return NativeValue(int64_t{1});
    case 'f': return NativeValue(1.0f);
    case 'd': return NativeValue(1.0);
    case 'a': return NativeValue(std::vector<std::string>{"sample"});
    case 'b': return NativeValue(tess::Bytes{1, 2, 3});
    case 'o': return NativeValue(Json::Object());
    case 'l': return NativeValue(listener);
    default: return NativeValue("sample");
    }
}

// Another answer of the same kind, as the device file would give it.
Json Other(const NativeValue& v)
{
    using T = NativeValue::Type;
    switch (v.GetType()) {
    case T::Bool: return Json(!v.AsBool());
    case T::Int:
    case T::Long: return Json(v.AsLong() + 7);
    case T::Float:
    case T::Double: return Json(v.AsDouble() + 7.5);
    case T::TextArray: return Json::Parse(R"(["set by the file"])");
    case T::Json: return Json{{"set", "by the file"}};
    default: return Json("set by the file");
    }
}

class Probe {
public:
    Probe(const std::filesystem::path& dir, DeviceConfig config)
    {
        std::filesystem::remove_all(dir);
        config.cloudFolder = (dir / "cloud").string();
        config.picturesFolder = (dir / "pictures").string();
        device = std::make_unique<DesktopDevice>(std::move(config), (dir / "data").string());
        tess::device::InstallAll(*device);
    }
    ~Probe() { tess::Native::Reset(); }

    Answered Call(const std::string& cls, const std::string& method, std::string_view params)
    {
        Answered a;
        std::mutex told;
        auto listener =
            std::make_shared<tess::NativeListener>("probe", [&](const std::string&, const NativeArgs& args) {
                std::lock_guard lock(told);
                a.told.push_back(args.empty() ? NativeValue() : args[0]);
            });
        tess::Connection heard =
            tess::Native::Messages().Connect([&](const tess::NativeMessage& m) { a.payloads.push_back(m.argument); });
        // A client that reports to listeners has one, as the game gives it before asking.
        if (method != "addEventListener" && device->Has(cls, "addEventListener", 1)) {
            device->Call(cls, "addEventListener", {NativeValue(listener)});
            Frames(2);
            a.told.clear();
        }
        NativeArgs args;
        for (char letter : params) args.push_back(Sample(letter, listener));
        try {
            a.returned = device->Call(cls, method, args);
        } catch (const std::exception& e) {
            a.error = e.what();
        }
        // Long enough for any native screen of the device to close and answer.
        Frames(8 * 60);
        heard.Disconnect();
        return a;
    }
    static void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            tess::Time::BeginFrame(tess::Time::kFrameSeconds);
            tess::Scheduler::Main().RunFrame();
            tess::Scheduler::Main().RunEndOfFrame();
        }
    }

    std::unique_ptr<DesktopDevice> device;
};

}  // namespace

// A device whose every answer that the device file decides is given: all ads filled, a store with
// a product, a listener's client that reports.
DeviceConfig Answering()
{
    DeviceConfig config;
    config.ads.interstitial = config.ads.banner = true;
    config.products.push_back({});
    config.products.back().id = "sample";
    config.products.back().price = "$1.00";
    return config;
}

TEST(NativeAgreement, EveryAnswerTheDeviceGivesCanBeSetByTheDeviceFile)
{
    auto dir = TestFolder("agreement-answers");
    // The argument kinds of each method, as the game calls it.
    std::map<std::tuple<std::string, std::string, int>, std::string> params;
    for (auto* m : NativeMethod::All())
        params[{std::string(m->JavaClass()), std::string(m->Name()), m->ArgCount()}] = std::string(m->Params());

    std::vector<std::tuple<std::string, std::string, int>> rows;
    {
        Probe listing(dir, Answering());
        rows = listing.device->Rows();
    }
    int answering = 0, silent = 0;
    for (auto& [cls, method, count] : rows) {
        auto it = params.find({cls, method, count});
        // A method the game never calls is answered with texts, as far as it takes them.
        std::string kinds = it != params.end() ? it->second : std::string(size_t(count), 's');
        std::string name = cls + "." + method + "/" + std::to_string(count);

        Answered plain = Probe(dir, Answering()).Call(cls, method, kinds);
        if (!plain.error.empty()) continue;
        DeviceConfig config = Answering();
        config.answers = Json::Object();
        if (!plain.Answers()) {
            // What answers nothing cannot be given an answer, which would silently go unused. A
            // method of several argument counts answers when one of them does.
            bool others = false;
            for (auto& [c, m, n] : rows) others = others || (c == cls && m == method && n != count);
            if (others) continue;
            ++silent;
            config.answers[cls] = Json::Object();
            config.answers[cls][method] = true;
            try {
                Probe refused(dir, config);
                ADD_FAILURE() << name << " answers nothing, yet the device file may set its answer";
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()).find("answers nothing"), std::string::npos) << name << ": " << e.what();
            }
            continue;
        }
        ++answering;

        Json set = Other(!plain.returned.IsVoid() ? plain.returned
                         : !plain.told.empty()    ? plain.told.front()
                                                  : NativeValue(""));
        config.answers[cls] = Json::Object();
        config.answers[cls][method] = set;
        std::optional<Probe> probe;
        try {
            probe.emplace(dir, config);
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << " answers, but the device file cannot set it: " << e.what();
            continue;
        }
        Answered answered = probe->Call(cls, method, kinds);
        ASSERT_TRUE(answered.error.empty()) << name << ": " << answered.error;
        if (!plain.returned.IsVoid()) {
            EXPECT_EQ(answered.returned, probe->device->Convert(set, plain.returned, name)) << name;
            continue;
        }
        for (auto& payload : answered.payloads) EXPECT_EQ(payload, set.AsString()) << name << " sent " << payload;
        for (auto& told : answered.told) EXPECT_EQ(told, probe->device->Convert(set, told, name)) << name;
        EXPECT_EQ(answered.payloads.size(), plain.payloads.size()) << name;
        EXPECT_EQ(answered.told.size(), plain.told.size()) << name;
    }
    // The device answers far more than a handful of methods, and many answer nothing: the probe
    // reached them.
    EXPECT_GT(answering, 100);
    EXPECT_GT(silent, 50);
    std::filesystem::remove_all(dir);
}
