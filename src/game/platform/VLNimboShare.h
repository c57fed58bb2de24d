// The system's share sheet (a text, a link and an image file) and saving into the photo album.
// Whether a share completed comes back as one event; album saves report nothing.
#pragma once

#include "engine/scene/RectTransform.h"
#include "game/foundation/JsonHelper.h"
#include "game/platform/NativeEvent.h"

class VLNimboShare {
public:
    using ShareResultCallback = NativeEvent<bool /*completed*/>;
    static inline ShareResultCallback eventShareResult;

    // Null texts go out empty; `sourceRect` anchors the sheet on other platforms and is not sent.
    static void ShareViaOS(const NullableText& text, const NullableText& url, const NullableText& imageFilePath,
                           const tess::Rect& sourceRect);
    static void ShareViaAlbum(const NullableText& imageFilePath);
    static void ShareVideoViaAlbum(const NullableText& videoFilePath, const NullableText& title);

    // Receiver handler: completed is exactly "true".
    static void OnNimboShareResult(const NullableText& message);
};
