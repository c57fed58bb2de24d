// The account state of an affiliated account module.
#pragma once

#include "game/foundation/JsonHelper.h"

class VLAudit {
public:
    static int GetAccountState();
    static NullableText GetNowAccount();
};

// The other mobile platform's answers.
class VLAudit_IOS {
public:
    static int GetAccountState() { return 0; }
    static NullableText GetNowAccount() { return std::string(); }
};
