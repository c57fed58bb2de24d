/*
 * Turns a filled event into its name and JSON text, and holds the constructors that derive values
 * instead of just storing them. Send asks the event for both and hands them to KTData::Track;
 * Format gets the JSON by letting each registered field write itself. Values are read at the
 * moment of Send, so a field assigned later is not in it.
 */
#include "game/analytics/KTDataEvent.h"

#include "engine/core/Memory.h"

#include "game/data/DataManagerComponent.h"
#include "game/foundation/Utilities.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

namespace {
// The first `count` bytes, backed off so that no UTF-8 sequence is split.
std::string CutUtf8(const std::string& text, size_t count)
{
    // Past this test text[count] exists and is the first byte to be dropped. While it is a
    // continuation byte (10xxxxxx) the cut moves back: with count 150 and a three-byte character
    // at 149 to 151, it stops at 149 and drops the whole character.
    if (text.size() <= count) return text;
    while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
    return text.substr(0, count);
}
}  // namespace

std::string KTData::Event::BaseEvent::Format() const
{
    tess::Json object = tess::Json::Object();
    for (auto* p : Members()) p->Write(object);
    return KT::ObjectText(object);
}

std::string KTData::Event::BaseEvent::FormatTime(const tess::DateTime& dateTime)
{
    return dateTime.ToString("yyyy-MM-dd HH:mm:ss");
}

void KTData::Event::Send(const BaseEvent& evt) { KTData::Track(std::string(evt.EventName()), evt.Format()); }

KTData::Event::daily_challenge::daily_challenge(NullableText id, const tess::DateTime& date, bool today)
{
    challenge_id = std::move(id);
    challenge_date = FormatTime(date);
    is_today = today;
}

KTData::Event::app_launch_time::app_launch_time(const tess::DateTime& localTime, float finishLoadingTime)
{
    // Minutes are left out: 14:05 and 14:59 both end in "14".
    local_time_format = localTime.ToString("yyyy-MM-dd HH");
    finish_loading_time = finishLoadingTime;
}

KTData::Event::procedure_timeout::procedure_timeout(NullableText name, float time)
{
    procedureName = std::move(name);
    timeoutTime = time;
    // The game speaks to no server of its own; every service it reaches is on the machine.
    internetReachability = std::string("NotReachable");
}

KTData::Event::localDatabaseException::localDatabaseException(const NullableText& exceptionText,
                                                              NullableText messageText)
{
    if (exceptionText) exception = CutUtf8(*exceptionText, kMaxExceptionLength);
    message = std::move(messageText);
}

KTData::Event::generateJigsawPuzzleFailure::generateJigsawPuzzleFailure()
{
    IsRenderTextureIsTransparent = true;
    TotalAllocatedMemory = Utilities::GetByteLengthString(tess::Memory::TotalAllocated());
    TotalReservedMemory = Utilities::GetByteLengthString(tess::Memory::TotalReserved());
}

bool KTData::Event::game_progress_record::EnableTrackABTest()
{
    // Without a data manager the count is 0, so the answer is false.
    int games = GameEntry::DataManager ? GameEntry::DataManager->TotalGameRound() : 0;
    return games > 1 && games < 12;
}

}  // namespace Tessary2
