/*
 * Drives the store review through three native calls and passes the answers on as two events.
 * Opening or loading subscribes the handlers before the native call, and they stay subscribed
 * after an answer. StartGoogleReview subscribes nothing itself, so its result reaches eventResult
 * through the subscription made by an earlier load or open.
 */
#include "game/platform/VLGoogleReview.h"

#include "game/platform/NBNimboMessenger.h"
#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
constexpr std::string_view kReview = "com.velmo.googlereview.IVelmoReviewManager";
const NM kOpen{kReview, "openGoogleReview", ""};
const NM kLoad{kReview, "loadGoogleReview", ""};
const NM kStart{kReview, "startGoogleReview", ""};

// Leaves exactly one subscription of the handler however often it is called, so a repeated request
// does not raise the result twice.
template <class E, class F> void Once(E& event, F handler)
{
    event.Remove(handler);
    event.Add(handler);
}
}  // namespace

void VLGoogleReview::OpenGoogleReview()
{
    Once(NBNimboMessenger::eventGoogleReviewShowResult, &OnGoogleReviewShowResult);
    kOpen();
}

void VLGoogleReview::LoadGoogleReview()
{
    Once(NBNimboMessenger::eventGoogleReviewShowResult, &OnGoogleReviewShowResult);
    Once(NBNimboMessenger::eventGoogleReviewLoadResult, &OnGoogleReviewLoadResult);
    kLoad();
}

void VLGoogleReview::StartGoogleReview() { kStart(); }

void VLGoogleReview::OnGoogleReviewShowResult(const NullableText& result)
{
    // A null result compares unequal to "1" and is reported as not shown.
    if (!eventResult.Empty()) eventResult(result == "1");
}

void VLGoogleReview::OnGoogleReviewLoadResult(const NullableText&)
{
    if (!eventLoadResult.Empty()) eventLoadResult();
}
