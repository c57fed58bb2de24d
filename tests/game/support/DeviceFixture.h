// A desktop device as the game's native platform, with every call recorded and every answer
// delivered to the receiver's handlers, for tests that go through the facades to the device.
#pragma once

#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "game/platform/NBNimboMessenger.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>

// Puts a recording layer between the game's native calls and a desktop device, and passes the
// device's messages back to the messenger. A test adjusts `config`, calls Start, steps the game
// with Frames and then asks `bridge` what was called. RecordingDevice notes a call before
// forwarding it, so the list is in the order the calls were made. TearDown takes the bridge out
// and removes the test's folder.
class RecordingDevice : public tess::NativeBridge {
public:
    explicit RecordingDevice(std::shared_ptr<tess::device::DesktopDevice> device) : m_device(std::move(device)) {}
    tess::NativeValue Call(std::string_view c, std::string_view m, const tess::NativeArgs& args) override
    {
        {
            // The lock covers the list alone and is released before the device is called, so a
            // device that calls back into the bridge does not deadlock on this non-recursive
            // mutex.
            std::lock_guard lock(m_mutex);
            m_calls.push_back(std::string(m) + "(" + Describe(args) + ")");
        }
        return m_device->Call(c, m, args);
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    size_t Count(std::string_view method)
    {
        size_t n = 0;
        // The parenthesis ends the name: counting "Show" leaves out "ShowAll(...)".
        for (auto& c : Calls()) n += c.rfind(std::string(method) + "(", 0) == 0;
        return n;
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

private:
    static std::string Describe(const tess::NativeArgs& args)
    {
        std::string s;
        for (auto& a : args) s += (s.empty() ? "" : ",") + a.ToJson().Dump();
        return s;
    }
    std::shared_ptr<tess::device::DesktopDevice> m_device;
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

class DeviceTest : public ::testing::Test {
protected:
    // Start reads this, so a test sets it before calling Start.
    tess::device::DeviceConfig config;

    void Start()
    {
        // Needs a running test, as current_test_info is null outside one.
        m_dir = TestFolder("dev-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_dir);
        // A cloud folder named by the test is kept and not removed by TearDown, unless it lies in
        // `m_dir`.
        if (config.cloudFolder.empty()) config.cloudFolder = (m_dir / "cloud").string();
        device = std::make_shared<tess::device::DesktopDevice>(config, (m_dir / "data").string());
        tess::device::InstallAll(*device);
        bridge = std::make_shared<RecordingDevice>(device);
        tess::Native::SetBridge(bridge);
        m_receiver = tess::Native::AddReceiver(
            tess::device::DesktopDevice::kReceiver,
            [](const std::string& method, const std::string& payload) { NBNimboMessenger::Deliver(method, payload); });
    }
    void TearDown() override
    {
        tess::Native::Reset();
        // The bridge holds another reference to the device, so both are dropped before the folder
        // goes.
        device.reset();
        bridge.reset();
        std::filesystem::remove_all(m_dir);
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            tess::Time::BeginFrame(tess::Time::kFrameSeconds);
            tess::Scheduler::Main().RunFrame();
            tess::Scheduler::Main().RunEndOfFrame();
        }
    }

    std::shared_ptr<tess::device::DesktopDevice> device;
    std::shared_ptr<RecordingDevice> bridge;

private:
    std::filesystem::path m_dir;
    int m_receiver = 0;
};
