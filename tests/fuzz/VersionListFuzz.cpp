// What the resource server sends: the version list, plain or compressed, and the version record.
#include "engine/core/Error.h"
#include "engine/core/Json.h"
#include "engine/io/Codec.h"
#include "framework/resource/VersionList.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto [selector, text] = tess::fuzz::Split(data, size);
    try {
        switch (selector % 3) {
        case 0: {
            // A list that reads is written back to the same list.
            auto list = tess::VersionList::Parse(text);
            if (tess::VersionList::Parse(list.Write()) != list) tess::fuzz::Broken();
            break;
        }
        case 1: tess::VersionInfo::FromJson(tess::Json::Parse(text)); break;
        default: {
            tess::Bytes plain = tess::Codec::Inflate(tess::AsBytes(text));
            tess::VersionList::Parse(tess::AsText(plain));
        }
        }
    } catch (const tess::Error&) {
    }
    return 0;
}
