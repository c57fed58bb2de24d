#include "game/platform/VLAudit.h"

#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
constexpr std::string_view kAccounts = "com.wendrall.android.AccountManager";
const NM kQueryAccountState{kAccounts, "queryAccountState", ""};
const NM kQueryAccount{kAccounts, "queryAccount", ""};
}  // namespace

int VLAudit::GetAccountState() { return kQueryAccountState().AsInt(); }
NullableText VLAudit::GetNowAccount() { return kQueryAccount().AsOptionalText(); }
