#include "device/Device.h"

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

#include <filesystem>

namespace tess::device {

namespace {
DesktopDevice* g_current = nullptr;
}

DesktopDevice::DesktopDevice(DeviceConfig config, std::string dataDir) : m_config(std::move(config))
{
    m_stateDir = (std::filesystem::path(dataDir) / "device").string();
    std::error_code ec;
    std::filesystem::create_directories(m_stateDir, ec);
    if (ec) Throw(ErrorKind::IO, "DesktopDevice", fmt::format("cannot create {}: {}", m_stateDir, ec.message()));
    if (m_config.callLog) m_log.Open((std::filesystem::path(m_stateDir) / "calls.jsonl").string());
    g_current = this;
}

DesktopDevice::~DesktopDevice()
{
    if (g_current == this) g_current = nullptr;
}

DesktopDevice* DesktopDevice::Current() { return g_current; }

void DesktopDevice::Add(std::string className, std::string method, int argCount, RowHandler handler,
                        uint32_t secretArgs)
{
    m_rows[{std::move(className), std::move(method), argCount}] = Row{std::move(handler), secretArgs};
}

void DesktopDevice::AddDefault(std::string className, std::string method, int argCount, NativeValue result)
{
    std::string name = method;
    Add(std::move(className), std::move(method), argCount, [result, name](DesktopDevice&, const NativeArgs&) {
        Log::Debug("device: {} has nothing to do on the desktop", name);
        return result;
    });
}

bool DesktopDevice::Has(std::string_view className, std::string_view method, int argCount) const
{
    return m_rows.count(Key{std::string(className), std::string(method), argCount}) > 0;
}

std::vector<std::tuple<std::string, std::string, int>> DesktopDevice::Rows() const
{
    std::vector<Key> keys;
    for (auto& [k, v] : m_rows) keys.push_back(k);
    return keys;
}

NativeValue DesktopDevice::Call(std::string_view className, std::string_view method, const NativeArgs& args)
{
    int count = static_cast<int>(args.size());
    auto it = m_rows.find(Key{std::string(className), std::string(method), count});
    if (m_log.IsOpen()) {
        Json logged = Json::Array();
        for (auto& a : args) logged.Push(a.ToJson());
        m_log.Write(std::string(className), std::string(method), logged,
                    it == m_rows.end() ? 0 : it->second.secretArgs);
    }
    if (it == m_rows.end())
        Throw(ErrorKind::NotSupported, std::string(className),
              fmt::format("no native method {}.{} taking {} argument{}", className, method, count,
                          count == 1 ? "" : "s"));
    return it->second.handler(*this, args);
}

void DesktopDevice::Answer(const std::string& method, const std::string& payload)
{
    Native::SendMessage(kReceiver, method, payload);
}

void DesktopDevice::AnswerLater(float seconds, std::string method, std::string payload)
{
    SendLater(seconds, std::move(method), std::move(payload)).Detach();
}

Task<> DesktopDevice::SendLater(float seconds, std::string method, std::string payload)
{
    co_await Delay(seconds, TimeKind::Real);
    Answer(method, payload);
}

Task<bool> DesktopDevice::PlayCard(ScreenKind kind, float seconds)
{
    if (presentCard) co_return co_await presentCard(kind, seconds);
    co_await Delay(seconds, TimeKind::Real);
    co_return true;
}

void DesktopDevice::ShowScreen(ScreenKind kind, std::function<Task<>()> body, std::function<void()> afterResume)
{
    RunScreen(kind, std::move(body), std::move(afterResume)).Detach();
}

Task<> DesktopDevice::RunScreen(ScreenKind kind, std::function<Task<>()> body, std::function<void()> afterResume)
{
    ++m_screensOpen;
    // A phone reports the covering activity a frame later, not inside the call.
    co_await NextFrame();
    if (onLifecyclePause) onLifecyclePause(true);
    try {
        if (body) co_await body();
    } catch (const Error& e) {
        if (e.Kind() != ErrorKind::Cancelled) Log::Exception(e, "DesktopDevice.Screen");
    }
    --m_screensOpen;
    if (onLifecyclePause) onLifecyclePause(false);
    co_await NextFrame();
    if (afterResume) afterResume();
}

}  // namespace tess::device
