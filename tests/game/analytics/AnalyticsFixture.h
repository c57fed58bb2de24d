// The desktop device behind a bridge that keeps every call, so that a test sees what the game
// asked of the platform and the device still answers. A test can replace one method's answer.
#pragma once

#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/io/Native.h"
#include "engine/io/Preferences.h"
#include "game/analytics/VLSta.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

// Owns its texts: the bridge is handed string views, which need not outlive the call.
struct NativeCall {
    std::string className;
    std::string method;
    tess::NativeArgs args;
};

// Answers a call from the override of that method name if there is one, otherwise from the device.
// The class name is recorded but plays no part in the choice. Calls may come from several threads,
// so one mutex guards both the record and the overrides.
class RecordingBridge : public tess::NativeBridge {
public:
    using Handler = std::function<tess::NativeValue(const tess::NativeArgs&)>;
    explicit RecordingBridge(tess::device::DesktopDevice& device) : m_device(device) {}

    // The handler is copied under the lock and run after it is released. A handler or the device
    // may call the bridge again, and std::mutex cannot be locked twice by one thread. The call is
    // recorded before it is answered, so it is kept even if the answer throws.
    tess::NativeValue Call(std::string_view className, std::string_view method, const tess::NativeArgs& args) override
    {
        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back({std::string(className), std::string(method), args});
            auto it = m_overrides.find(std::string(method));
            if (it != m_overrides.end()) handler = it->second;
        }
        return handler ? handler(args) : m_device.Call(className, method, args);
    }

    // Replaces the answer of every method of that name.
    void On(const std::string& method, Handler handler)
    {
        std::lock_guard lock(m_mutex);
        m_overrides[method] = std::move(handler);
    }
    void Returns(const std::string& method, tess::NativeValue value)
    {
        On(method, [value](const tess::NativeArgs&) { return value; });
    }

    // Returns copies in the order of the calls, so the result stays valid while further calls come
    // in. An empty name gives the calls of every method.
    std::vector<NativeCall> Calls(const std::string& method = {}) const
    {
        std::lock_guard lock(m_mutex);
        std::vector<NativeCall> out;
        for (auto& c : m_calls)
            if (method.empty() || c.method == method) out.push_back(c);
        return out;
    }
    void ClearCalls()
    {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

private:
    // A plain reference: the device has to outlive the last call made through the bridge.
    tess::device::DesktopDevice& m_device;
    mutable std::mutex m_mutex;
    std::vector<NativeCall> m_calls;
    std::map<std::string, Handler> m_overrides;
};

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = TestFolder("analytics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was broken off may have left its folder behind, and its files would otherwise
        // be read as this test's.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        device = std::make_unique<tess::device::DesktopDevice>(tess::device::DeviceConfig{}, dir.string());
        tess::device::InstallAll(*device);
        bridge = std::make_shared<RecordingBridge>(*device);
        tess::Native::SetBridge(bridge);
        tess::Time::Reset();
        tess::Scheduler::Main().Reset();
        tess::Preferences::DeleteAll();
        VLSta::ResetForTests();
    }
    void TearDown() override
    {
        // The bridge is taken out before the device goes, since it would pass later calls to a
        // destroyed device.
        tess::Native::Reset();
        VLSta::ResetForTests();
        device.reset();
        std::filesystem::remove_all(dir);
    }

    // Changes the running device's settings, so a test can switch remote settings between two
    // steps.
    tess::device::DeviceConfig& Config() { return device->MutableConfig(); }

    // Advances time and the scheduler without an application or a scene. Time moves first, so that
    // scheduled work sees the new frame's time, and the end-of-frame work follows the frame's own.
    void RunFrames(int n)
    {
        for (int i = 0; i < n; ++i) {
            tess::Time::BeginFrame(tess::Time::kFrameSeconds);
            tess::Scheduler::Main().RunFrame();
            tess::Scheduler::Main().RunEndOfFrame();
        }
    }

    std::filesystem::path dir;
    std::unique_ptr<tess::device::DesktopDevice> device;
    std::shared_ptr<RecordingBridge> bridge;
};
