// The game and the desktop device must agree on every native method: a facade's call that the
// device does not know would fail on the desktop only at the moment it is made.
#include "device/Device.h"
#include "device/services/Services.h"
#include "game/platform/NativeMethod.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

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
