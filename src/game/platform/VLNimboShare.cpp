/*
 * Hands a text, a link and an image to the system's share sheet, or a file to the photo album,
 * through static native methods. Only ShareViaOS subscribes to the messenger's share result, which
 * OnNimboShareResult turns into a flag on eventShareResult.
 */
#include "game/platform/VLNimboShare.h"

#include "game/platform/NBNimboMessenger.h"
#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
constexpr std::string_view kShare = "com.quenzel.velmo.template.NimboShare";
const NM kShareViaOS{kShare, "shareViaOS", "sss"};
const NM kShareViaAlbum{kShare, "shareViaAlbum", "s"};
const NM kShareVideoViaAlbum{kShare, "shareVideoViaAlbum", "ss"};
}  // namespace

void VLNimboShare::ShareViaOS(const NullableText& text, const NullableText& url, const NullableText& imageFilePath,
                              const tess::Rect&)
{
    // Remove before Add keeps a single subscription over repeated shares, so one result raises one
    // event.
    NBNimboMessenger::eventNimboShareResult.Remove(&OnNimboShareResult);
    NBNimboMessenger::eventNimboShareResult.Add(&OnNimboShareResult);
    kShareViaOS(text.value_or(""), url.value_or(""), imageFilePath.value_or(""));
}

// The path goes on as it is, null included, unlike the texts of ShareViaOS.
void VLNimboShare::ShareViaAlbum(const NullableText& imageFilePath) { kShareViaAlbum(imageFilePath); }

void VLNimboShare::ShareVideoViaAlbum(const NullableText& videoFilePath, const NullableText& title)
{
    kShareVideoViaAlbum(videoFilePath, title);
}

void VLNimboShare::OnNimboShareResult(const NullableText& message)
{
    // The comparison is exact, so a null message or any other text reports a share that did not
    // complete.
    if (!eventShareResult.Empty()) eventShareResult(message == "true");
}
