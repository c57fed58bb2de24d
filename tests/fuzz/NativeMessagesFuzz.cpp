// Messages from the native side: any of the receiver's methods with any payload, or none. The
// facades they reach call a native side that answers nothing.
#include "engine/core/Error.h"
#include "engine/io/Native.h"
#include "fuzz/FuzzInput.h"
#include "game/platform/NBNimboMessenger.h"

#include <memory>

namespace {

class SilentBridge : public tess::NativeBridge {
public:
    tess::NativeValue Call(std::string_view, std::string_view, const tess::NativeArgs&) override { return {}; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tess::Native::SetBridge(std::make_shared<SilentBridge>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto kNames = NBNimboMessenger::MessageNames();
    auto [selector, text] = tess::fuzz::Split(data, size);
    // The top bit asks for a null payload, which the native side may send too.
    NullableText payload = selector & 0x80 ? NullableText() : NullableText(std::string(text));
    try {
        NBNimboMessenger::Deliver(kNames[(selector & 0x7F) % kNames.size()], payload);
    } catch (const tess::Error&) {
    }
    return 0;
}
