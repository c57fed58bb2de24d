/*
 * Runs the resource steps of the start as a chain of procedures. Verification leads to the check,
 * the check leads to the update when a required group lacks files and otherwise straight to the
 * preload, and the update and the package-mode step both end in the preload. Each step starts an
 * asynchronous call on entry, its callback records the outcome in flags, and OnUpdate polls those
 * flags and changes state. The check passes its findings to the update through the owner's data
 * under string keys. Without a resource component each step counts as done at once.
 */
#include "game/shell/procedures/ProcedureResources.h"

#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "engine/io/Preferences.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/resource/ResourceEvents.h"
#include "game/analytics/KTDataEvent.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/menus/overlays/UISplashForm.h"
#include "game/platform/KWJni.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/procedures/ProcedurePreload.h"

#include <fmt/format.h>

namespace Tessary2 {

namespace {
// A callback that comes after the procedure left (or a later entry began) counts for nothing.
template <class F> auto Guarded(tess::Object* procedure, int& generationField, F&& body)
{
    tess::Ref<tess::Object> self(procedure);
    // The current generation is copied here while the field itself is held by reference, so a
    // later ++ in OnEnter makes the two differ and the old callback returns early. The reference
    // points into the procedure, which is why self is tested before it is read.
    int generation = generationField;
    return [self, generation, &generationField, body = std::forward<F>(body)](auto&&... args) mutable {
        if (!self.Get() || generation != generationField) return;
        body(std::forward<decltype(args)>(args)...);
    };
}

std::string Join(const std::vector<std::string>& names)
{
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : ",") + n;
    return out;
}

// Turns the output of Join back into names and drops empty parts: "Base,,Frames" gives Base and
// Frames, and an empty text gives an empty list. After a trailing comma pos equals the size, which
// substr still accepts.
std::vector<std::string> SplitComma(const std::string& text)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        std::string part = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        if (!part.empty()) out.push_back(part);
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return out;
}
}  // namespace

bool ProcedureTimeoutReport::Check(const ProcedureOwner& owner, std::optional<float> waited)
{
    float time = waited.value_or(owner.CurrentStateTime());
    // The limit is strict: exactly 40 seconds sends nothing, 40.1 sends. Once sent, the flag makes
    // each later call return false until Reset, even if the procedure is entered again.
    if (m_bIsSendTimeoutTa || time <= kSeconds) return false;
    m_bIsSendTimeoutTa = true;
    auto* current = owner.CurrentState();
    KTData::Event::Send(KTData::Event::procedure_timeout(current ? current->FullName() : std::string(), time));
    return true;
}

// -- verification --

void ProcedureVerifyResources::OnEnter(ProcedureOwner&)
{
    GameEntry::Event->Subscribe(tess::ResourceVerifyStartEventArgs::EventId(),
                                {this, &ProcedureVerifyResources::OnVerifyEvent});
    GameEntry::Event->Subscribe(tess::ResourceVerifySuccessEventArgs::EventId(),
                                {this, &ProcedureVerifyResources::OnVerifyEvent});
    GameEntry::Event->Subscribe(tess::ResourceVerifyFailureEventArgs::EventId(),
                                {this, &ProcedureVerifyResources::OnVerifyEvent});
    ++m_generation;
    // A missing key reads as 1, so the first start verifies. The 0 is written in the callback, so
    // a start that ends before it verifies again the next time.
    if (tess::Preferences::GetInt(kVerifyResourcesKey, 1) != 1 || !GameEntry::Resource) {
        m_VerifyResourcesComplete = true;
        return;
    }
    // Cleared before the call, so that a callback run from inside VerifyResources is not
    // overwritten.
    m_VerifyResourcesComplete = false;
    GameEntry::Resource->VerifyResources(Guarded(this, m_generation, [this](bool) {
        // Once an installation, whatever the result.
        tess::Preferences::SetInt(kVerifyResourcesKey, 0);
        m_VerifyResourcesComplete = true;
    }));
}

void ProcedureVerifyResources::OnUpdate(ProcedureOwner& owner, float, float)
{
    if (m_VerifyResourcesComplete) ChangeState<ProcedureCheckResources>(owner);
}

void ProcedureVerifyResources::OnLeave(ProcedureOwner&, bool)
{
    if (!GameEntry::Event) return;
    GameEntry::Event->Unsubscribe(tess::ResourceVerifyStartEventArgs::EventId(),
                                  {this, &ProcedureVerifyResources::OnVerifyEvent});
    GameEntry::Event->Unsubscribe(tess::ResourceVerifySuccessEventArgs::EventId(),
                                  {this, &ProcedureVerifyResources::OnVerifyEvent});
    GameEntry::Event->Unsubscribe(tess::ResourceVerifyFailureEventArgs::EventId(),
                                  {this, &ProcedureVerifyResources::OnVerifyEvent});
}

// -- the check --

const std::vector<std::string>& ProcedureCheckResources::RequiredGroups()
{
    // The order here is also the download order, because the check appends missing groups in it
    // and the update works through the list from the front.
    static const std::vector<std::string> groups{"Base", "DataTable", "Frames"};
    return groups;
}

void ProcedureCheckResources::OnEnter(ProcedureOwner&)
{
    m_checkResourcesComplete = false;
    m_needUpdateResources = false;
    m_updateResourceCount = 0;
    m_updateResourceTotalCompressedLength = 0;
    m_needUpdateResourcesNames.clear();
    ++m_generation;
    if (!GameEntry::Resource) {
        m_checkResourcesComplete = true;
        return;
    }
    GameEntry::Resource->CheckResources(Guarded(this, m_generation, [this](const tess::CheckResourcesResult&) {
        m_checkResourcesComplete = true;
        for (auto& name : RequiredGroups()) {
            auto group = GameEntry::Resource->GetResourceGroup(name);
            // A group the resource component does not know is passed over like a ready one, so it
            // never triggers an update.
            if (!group || group->ready) continue;
            m_needUpdateResourcesNames.push_back(name);
            // Just the missing part counts: a group with 10 files of which 7 are ready adds 3.
            m_updateResourceCount += group->totalCount - group->readyCount;
            m_updateResourceTotalCompressedLength += group->totalCompressedLength - group->readyCompressedLength;
        }
        m_needUpdateResources = !m_needUpdateResourcesNames.empty();
    }));
}

void ProcedureCheckResources::OnUpdate(ProcedureOwner& owner, float, float)
{
    m_timeout.Check(owner);
    if (!m_checkResourcesComplete) return;
    if (m_needUpdateResources) {
        // The update reads these under the same keys and the same types, so a change here needs
        // the matching change in ProcedureUpdateResources::OnEnter. The names travel as one
        // comma-separated string.
        owner.SetData<int>("UpdateResourceCount", m_updateResourceCount);
        owner.SetData<int64_t>("UpdateResourceTotalCompressedLength", m_updateResourceTotalCompressedLength);
        owner.SetData<std::string>("NeedUpdateResourcesNames", Join(m_needUpdateResourcesNames));
        ChangeState<ProcedureUpdateResources>(owner);
    } else {
        ChangeState<ProcedurePreload>(owner);
    }
}

// -- the update --

std::string ProcedureUpdateResources::GetByteLengthString(int64_t byteLength)
{
    if (byteLength < 1024) return fmt::format("{} Bytes", byteLength);
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    // Picks the largest unit that gives at least 1: 5242880 reaches 1 << 20 but not 1 << 30, so
    // unit becomes 1 and 5242880 / 1048576 prints "5.00 MB". Stopping at 5 keeps the shift at 60
    // at most, inside int64_t, and the index inside kUnits.
    int unit = 0;
    while (unit < 5 && byteLength >= (int64_t(1) << (10 * (unit + 2)))) ++unit;
    auto value =
        static_cast<float>(static_cast<double>(byteLength) / static_cast<double>(int64_t(1) << (10 * (unit + 1))));
    return fmt::format("{:.2f} {}", value, kUnits[unit]);
}

void ProcedureUpdateResources::OnEnter(ProcedureOwner& owner)
{
    GameEntry::Event->Subscribe(tess::ResourceUpdateStartEventArgs::EventId(),
                                {this, &ProcedureUpdateResources::OnUpdateStart});
    GameEntry::Event->Subscribe(tess::ResourceUpdateChangedEventArgs::EventId(),
                                {this, &ProcedureUpdateResources::OnUpdateChanged});
    GameEntry::Event->Subscribe(tess::ResourceUpdateSuccessEventArgs::EventId(),
                                {this, &ProcedureUpdateResources::OnUpdateSuccess});
    GameEntry::Event->Subscribe(tess::ResourceUpdateFailureEventArgs::EventId(),
                                {this, &ProcedureUpdateResources::OnUpdateFailure});
    ++m_generation;
    m_updateResourcesComplete = false;
    m_gaveUp = false;
    m_updateCount = owner.TryGetData<int>("UpdateResourceCount").value_or(0);
    owner.RemoveData("UpdateResourceCount");
    m_updateTotalCompressedLength = owner.TryGetData<int64_t>("UpdateResourceTotalCompressedLength").value_or(0);
    owner.RemoveData("UpdateResourceTotalCompressedLength");
    m_needUpdateResourcesNames = SplitComma(owner.TryGetData<std::string>("NeedUpdateResourcesNames").value_or(""));
    m_updateSuccessCount = 0;
    m_iCurrentResourceGroupIndex = 0;
    m_updateLengthData.clear();
    if (!m_needUpdateResourcesNames.empty() && GameEntry::Resource)
        UpdateGroup(0);
    else
        m_updateResourcesComplete = true;
}

// Updates the groups one after another: the callback of one starts the next. With two names, index
// 0 succeeds and 0 + 1 < 2 starts index 1, after which 1 + 1 < 2 is false and the step is
// complete. A failed group ends the chain. Needs a valid index and a resource component, both of
// which OnEnter checks.
void ProcedureUpdateResources::UpdateGroup(size_t index)
{
    m_iCurrentResourceGroupIndex = static_cast<int>(index);
    GameEntry::Resource->UpdateResources(
        m_needUpdateResourcesNames[index],
        Guarded(this, m_generation, [this, index](const tess::ResourceGroupInfo&, bool ok) {
            // The failure event tells of used-up retries; a failure it does not tell of (a file
            // that could not be installed) must not leave the start waiting either.
            if (!ok) {
                GiveUp();
                return;
            }
            if (index + 1 < m_needUpdateResourcesNames.size())
                UpdateGroup(index + 1);
            else
                m_updateResourcesComplete = true;
        }));
}

// The pointer leads into the vector and holds just until an entry is added or erased, so callers
// use it at once and do not keep it.
ProcedureUpdateResources::UpdateLengthData* ProcedureUpdateResources::Entry(const std::string& name)
{
    for (auto& e : m_updateLengthData)
        if (e.Name() == name) return &e;
    return nullptr;
}

void ProcedureUpdateResources::OnUpdateStart(tess::Object*, tess::GameEventArgs& e)
{
    auto& args = static_cast<tess::ResourceUpdateStartEventArgs&>(e);
    if (auto* entry = Entry(args.Name))
        entry->Length = 0;
    else
        m_updateLengthData.emplace_back(args.Name);
}

void ProcedureUpdateResources::OnUpdateChanged(tess::Object*, tess::GameEventArgs& e)
{
    auto& args = static_cast<tess::ResourceUpdateChangedEventArgs&>(e);
    if (auto* entry = Entry(args.Name)) entry->Length = static_cast<int>(args.CurrentLength);
}

void ProcedureUpdateResources::OnUpdateSuccess(tess::Object*, tess::GameEventArgs& e)
{
    auto& args = static_cast<tess::ResourceUpdateSuccessEventArgs&>(e);
    if (auto* entry = Entry(args.Name)) entry->Length = static_cast<int>(args.CompressedLength);
    ++m_updateSuccessCount;
}

void ProcedureUpdateResources::OnUpdateFailure(tess::Object*, tess::GameEventArgs& e)
{
    auto& args = static_cast<tess::ResourceUpdateFailureEventArgs&>(e);
    // With a total of 3, counts 0 to 2 drop the entry, and the next start event adds it again from
    // 0; count 3 gives up.
    if (args.RetryCount < args.TotalRetryCount) {
        std::erase_if(m_updateLengthData, [&](const UpdateLengthData& d) { return d.Name() == args.Name; });
        return;
    }
    GiveUp();
}

void ProcedureUpdateResources::GiveUp()
{
    // The failure event and the group callback can both report the same failure, so just the first
    // call acts.
    if (m_gaveUp) return;
    m_gaveUp = true;
    std::filesystem::path list = GameEntry::Resource->ReadWritePath() / std::string(tess::VersionList::FileName);
    // Restarts just when there is a list to delete. The static flag outlives this object, so a
    // failure after the restart takes the lower path and the game cannot restart in a loop.
    if (!s_restartedForFreshList && tess::File::Exists(list)) {
        // A fresh list may name files that download; a second failure in this process goes on.
        s_restartedForFreshList = true;
        tess::File::Delete(list);
        if (GameEntry::BuiltinData)
            if (auto* splash = GameEntry::BuiltinData->GetUISplashForm()) splash->ShowBackGround(false);
        tess::Framework::Shutdown(tess::ShutdownType::Restart);
        // m_updateResourcesComplete stays false here, so OnUpdate does not move on to the preload
        // while the restart is under way.
        return;
    }
    tess::Log::Warn("The resource update failed; the game goes on with the installed resources.");
    KWJni::Toast(Loc::Get("ResourceUpdateFailed"));
    m_updateResourcesComplete = true;
}

void ProcedureUpdateResources::OnUpdate(ProcedureOwner& owner, float, float)
{
    m_timeout.Check(owner);
    if (m_updateResourcesComplete) ChangeState<ProcedurePreload>(owner);
}

void ProcedureUpdateResources::OnLeave(ProcedureOwner&, bool)
{
    if (!GameEntry::Event) return;
    GameEntry::Event->Unsubscribe(tess::ResourceUpdateStartEventArgs::EventId(),
                                  {this, &ProcedureUpdateResources::OnUpdateStart});
    GameEntry::Event->Unsubscribe(tess::ResourceUpdateChangedEventArgs::EventId(),
                                  {this, &ProcedureUpdateResources::OnUpdateChanged});
    GameEntry::Event->Unsubscribe(tess::ResourceUpdateSuccessEventArgs::EventId(),
                                  {this, &ProcedureUpdateResources::OnUpdateSuccess});
    GameEntry::Event->Unsubscribe(tess::ResourceUpdateFailureEventArgs::EventId(),
                                  {this, &ProcedureUpdateResources::OnUpdateFailure});
}

// -- package mode --

void ProcedureInitResources::OnEnter(ProcedureOwner&)
{
    m_initResourcesComplete = false;
    ++m_generation;
    if (!GameEntry::Resource) {
        m_initResourcesComplete = true;
        return;
    }
    // The result is ignored: a failed start of the packaged resources also goes on to the preload.
    GameEntry::Resource->InitResources(Guarded(this, m_generation, [this](bool) { m_initResourcesComplete = true; }));
}

void ProcedureInitResources::OnUpdate(ProcedureOwner& owner, float, float)
{
    m_timeout.Check(owner);
    if (m_initResourcesComplete) ChangeState<ProcedurePreload>(owner);
}

}  // namespace Tessary2
