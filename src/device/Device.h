// The desktop's answer to every native call. The game calls (class, method, arguments); the
// device finds the row for (class, method, argument count) and runs it. A method with nothing to
// do here is a row that logs and returns a default. An unknown method is an error.
// Answers are native messages to the receiver object, queued for a later frame on the main
// thread; every request gets one. Nothing leaves the machine.
//
// Every native screen (ad, login, store, support, share, permission) sends pause, then resume,
// as a phone does when an activity covers the game.
#pragma once

#include "device/CallLog.h"
#include "device/DeviceConfig.h"
#include "engine/core/Task.h"
#include "engine/io/Native.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace tess::device {

class DesktopDevice;

// What a row's handler gets: the arguments and the device.
using RowHandler = std::function<NativeValue(DesktopDevice& device, const NativeArgs& args)>;

struct Row {
    RowHandler handler;
    uint32_t secretArgs = 0;  // bit i: argument i is a key or token, masked in the call log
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
    // A method with nothing to do on the desktop: logged, answers `result`.
    void AddDefault(std::string className, std::string method, int argCount, NativeValue result = {});
    bool Has(std::string_view className, std::string_view method, int argCount) const;
    size_t RowCount() const { return m_rows.size(); }
    // Every (class, method, argument count) known, for checks that the game and device agree.
    std::vector<std::tuple<std::string, std::string, int>> Rows() const;

    // -- answers --
    // Queues a message to the receiver for a later frame.
    void Answer(const std::string& method, const std::string& payload);
    // Queues it after `seconds` of real time.
    void AnswerLater(float seconds, std::string method, std::string payload);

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
    Task<> RunScreen(ScreenKind kind, std::function<Task<>()> body, std::function<void()> afterResume);
    Task<> SendLater(float seconds, std::string method, std::string payload);

    DeviceConfig m_config;
    std::string m_stateDir;
    std::map<Key, Row, std::less<>> m_rows;
    CallLog m_log;
    int m_screensOpen = 0;
};

}  // namespace tess::device
