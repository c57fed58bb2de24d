// The desktop's answer to every native call. The game calls (class, method, arguments); the
// device finds the row for (class, method, argument count) and runs it. A method with nothing to
// do here is a row that logs and returns a default. An unknown method is an error.
// Answers are native messages to the receiver object, queued for a later frame on the main
// thread; every request gets one. Nothing leaves the machine.
//
// Every native screen (ad, login, store, support, share, permission) sends pause, then resume,
// as a phone does when an activity covers the game.
//
// The device file's "answers" set what a method answers in place of the row's own answer: for a
// method that returns a value, that value; for one that returns nothing, what it sends back (the
// payload of its messages, the first argument of its listener calls), which may also come late
// or never. A method that returns a value and also sends something (the store's check that
// billing works, which delivers what a killed game left open) has only its value set. Answers
// sent while a row runs, while and after its screen shows, and by its `AnswerLater` or `Tell`
// are the row's.
#pragma once

#include "device/CallLog.h"
#include "device/DeviceConfig.h"
#include "engine/core/Task.h"
#include "engine/io/Native.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tess::device {

class DesktopDevice;

// What a row's handler gets: the arguments and the device.
using RowHandler = std::function<NativeValue(DesktopDevice& device, const NativeArgs& args)>;

struct Row {
    RowHandler handler;
    uint32_t secretArgs = 0;      // bit i: argument i is a key or token, masked in the call log
    bool answersNothing = false;  // returns nothing and sends nothing back
};

// The answer the device file sets for one call of a method.
struct SetAnswer {
    std::optional<Json> value;
    double after = 0;  // seconds before a sent answer is given
    bool never = false;
    std::string member;  // "answers.CLASS.method", for messages
};

class DesktopDevice : public NativeBridge, public Object {
public:
    // The object that hears the device's answers.
    static constexpr const char* kReceiver = "NimboMessenger";

    // `dataDir` holds the device's own state in `dataDir/device/`.
    DesktopDevice(DeviceConfig config, std::string dataDir);
    ~DesktopDevice() override;

    static DesktopDevice* Current();

    NativeValue Call(std::string_view className, std::string_view method, const NativeArgs& args) override;

    // -- rows, added by each service --
    void Add(std::string className, std::string method, int argCount, RowHandler handler, uint32_t secretArgs = 0);
    // A method that does its work here and answers nothing: it returns nothing and sends nothing
    // back, so the device file cannot set an answer of it.
    void AddSilent(std::string className, std::string method, int argCount, RowHandler handler,
                   uint32_t secretArgs = 0);
    // A method with nothing to do on the desktop: logged, answers `result`.
    void AddDefault(std::string className, std::string method, int argCount, NativeValue result = {});
    bool Has(std::string_view className, std::string_view method, int argCount) const;
    size_t RowCount() const { return m_rows.size(); }
    // Every (class, method, argument count) known, for checks that the game and device agree.
    std::vector<std::tuple<std::string, std::string, int>> Rows() const;
    // Matches the device file's answers to the rows: an unknown class or method, or a method that
    // answers nothing, is an Error(Format) naming the member. `InstallAll` calls it last.
    void CheckAnswers();
    // The device file's answer set for a row's method, if any.
    bool AnswerIsSet(std::string_view className, std::string_view method) const;

    // -- answers --
    // Queues a message to the receiver for a later frame.
    void Answer(const std::string& method, const std::string& payload);
    // Queues it after `seconds` of real time.
    void AnswerLater(float seconds, std::string method, std::string payload);
    // Calls `method` of each listener in a later frame, on a thread of the client's own, as a
    // phone's client calls its listeners.
    void Tell(std::vector<std::shared_ptr<NativeListener>> listeners, std::string method, NativeArgs args);
    // `value` of the device file as a native value of the kind of `like`; Error(Format) naming
    // `member` for a value of another kind.
    NativeValue Convert(const Json& value, const NativeValue& like, const std::string& member) const;

    // -- native screens --
    // Covers the game: pause now, then `body` runs (it may wait for the player), then resume,
    // then `afterResume` (the answers a phone sends once the game is back).
    enum class ScreenKind { Ad, Login, Store, Support, Share, Permission, Consent, Settings };
    void ShowScreen(ScreenKind kind, std::function<Task<>()> body, std::function<void()> afterResume = {});
    bool ScreenOpen() const { return m_screensOpen > 0; }
    // Set by the application: delivers pause (true) and resume (false) to the game.
    std::function<void(bool paused)> onLifecyclePause;
    // Set by the window: draws a native screen's card over the game for `seconds` or until the
    // player closes it, and answers whether it ran its whole time (a video watched, a prompt
    // accepted). Without it (the driver), screens are invisible and end by themselves.
    std::function<Task<bool>(ScreenKind kind, float seconds)> presentCard;
    // Set by the window: shows a local notification that fell due while the game runs. Without
    // it (the driver), due notifications stay in the schedule.
    std::function<void(const std::string& title, const std::string& body)> showNotification;
    // A card of `seconds`: drawn by `presentCard`, or a plain wait that runs its whole time.
    Task<bool> PlayCard(ScreenKind kind, float seconds);

    const DeviceConfig& Config() const { return m_config; }
    DeviceConfig& MutableConfig() { return m_config; }
    const std::string& StateDir() const { return m_stateDir; }
    CallLog& Calls() { return m_log; }

private:
    using Key = std::tuple<std::string, std::string, int>;
    using Turn = std::shared_ptr<const SetAnswer>;
    struct Answers {
        SetAnswer set;
        std::vector<Json> values;  // in turn, the last one staying
        size_t next = 0;
    };
    // Makes `turn` the answer of what is sent until the guard goes.
    struct Answering {
        Answering(DesktopDevice& d, Turn turn)
            : device(d), before(std::exchange(d.m_turn, std::move(turn))), wasScoped(std::exchange(d.m_scoped, true))
        {
        }
        ~Answering()
        {
            device.m_turn = std::move(before);
            device.m_scoped = wasScoped;
        }
        DesktopDevice& device;
        Turn before;
        bool wasScoped;
    };
    using Sent = std::vector<std::pair<std::string, std::string>>;
    // Holds what is sent in `held` until the guard goes.
    struct Holding {
        Holding(DesktopDevice& d, Sent* held) : device(d), before(std::exchange(d.m_held, held)) {}
        ~Holding() { device.m_held = before; }
        DesktopDevice& device;
        Sent* before;
    };
    Turn TakeTurn(std::string_view className, std::string_view method);
    // The answer of what is sent now: the call's being answered, else the open screen's.
    Turn CurrentTurn() const { return m_scoped ? m_turn : m_screensOpen > 0 ? m_screenTurn : nullptr; }
    Task<> RunScreen(ScreenKind kind, std::function<Task<>()> body, std::function<void()> afterResume, Turn turn);
    Task<> SendLater(float seconds, std::string method, std::string payload, Turn turn);
    static Task<> TellLater(float seconds, std::vector<std::shared_ptr<NativeListener>> listeners, std::string method,
                            NativeArgs args);
    // Starts a task of the device's own: its screens and late answers run on whatever scenes come
    // and go, and every request still gets its answer.
    template <class F> void StartOwn(F&& start)
    {
        TaskScope* scene = TaskScope::Current();
        if (scene) m_tasks.MakeCurrent();
        start();
        if (scene) scene->MakeCurrent();
    }

    DeviceConfig m_config;
    std::string m_stateDir;
    std::map<Key, Row, std::less<>> m_rows;
    std::map<std::pair<std::string, std::string>, Answers, std::less<>> m_answers;
    Turn m_turn;            // the answer of the call being answered
    Turn m_screenTurn;      // the answer of the call whose screen is open
    bool m_scoped = false;  // a call, or what it sends later, is being answered
    // What the call being answered sends while it runs, held until its result is known: a method
    // that returns its answer sends what it sends as it stands.
    Sent* m_held = nullptr;
    CallLog m_log;
    int m_screensOpen = 0;
    TaskScope m_tasks;
};

}  // namespace tess::device
