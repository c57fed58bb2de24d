// The store's in-app review flow, at once or in two steps (load, then start). Its answers become
// the two events below.
#pragma once

#include "game/foundation/JsonHelper.h"
#include "game/platform/NativeEvent.h"

class VLGoogleReview {
public:
    using onGoogleReviewShowResult = NativeEvent<bool /*shown*/>;
    using onGoogleReviewLoadResult = NativeEvent<>;
    static inline onGoogleReviewShowResult eventResult;
    static inline onGoogleReviewLoadResult eventLoadResult;

    static void OpenGoogleReview();
    static void LoadGoogleReview();
    static void StartGoogleReview();

    // Receiver handlers: shown is exactly "1"; the load result's text is not read.
    static void OnGoogleReviewShowResult(const NullableText& result);
    static void OnGoogleReviewLoadResult(const NullableText& result);
};
