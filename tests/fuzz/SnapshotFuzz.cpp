// A player snapshot as the cloud hands it back or the local archive holds it: the snapshot's JSON,
// its compressed type list and values, and the enciphered archive text.
#include "engine/core/Error.h"
#include "engine/core/Json.h"
#include "fuzz/FuzzInput.h"
#include "game/data/CloudBackupUtility.h"
#include "game/data/PlayerBackupData.h"

using namespace CloudBackup::Runtime;

// Any 16 bytes do: a wrong key is as likely to meet as a damaged archive.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CloudBackupUtility::Encryption::SetKey("0123456789abcdef");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto [selector, text] = tess::fuzz::Split(data, size);
    try {
        switch (selector % 3) {
        case 0:
            if (auto json = tess::Json::TryParse(text); json && json->IsObject()) PlayerBackupData snapshot(*json);
            break;
        case 1: CloudBackupUtility::Compression::Compress(CloudBackupUtility::Compression::Decompress(text)); break;
        default: CloudBackupUtility::Encryption::Decrypt(text);
        }
    } catch (const tess::Error&) {
    }
    return 0;
}
