#include "game/platform/VLApple.h"

#include "game/platform/NBNimboMessenger.h"

void VLApple::init()
{
    NBNimboMessenger::eventAppleIdLogin.Remove(&OnAppleIdLogin);
    NBNimboMessenger::eventAppleIdLogin.Add(&OnAppleIdLogin);
    NBNimboMessenger::eventCheckAppleIdLogin.Remove(&OnAppleIdCheckStatus);
    NBNimboMessenger::eventCheckAppleIdLogin.Add(&OnAppleIdCheckStatus);
}

void VLApple::OnAppleIdCheckStatus(bool isLogined)
{
    if (!eventAppleIdCheckStatus.Empty()) eventAppleIdCheckStatus(isLogined);
}

void VLApple::OnAppleIdLogin(const NullableText& res)
{
    if (!eventAppleIdLogin.Empty()) eventAppleIdLogin(res);
}
