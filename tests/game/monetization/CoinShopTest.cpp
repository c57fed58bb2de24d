// The coin shop, which no screen offers while purchases are not offered, opened by its id against
// the sandbox store: its prices, coins for a video, a pack paid exactly once whether the thank-you
// toast or the shop closes first, paid exactly once when the game is killed or quits during the
// toast, and a purchase still open when the game is killed.
#include "engine/io/File.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Text.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/monetization/IAPData.h"
#include "game/monetization/RewardFixture.h"
#include "game/monetization/rewards/UICoinShopForm.h"
#include "game/shell/ShellComponents.h"

namespace Tessary2::test {
namespace {

constexpr int kStartCoins = 100;

class CoinShop : public RewardFixture {
protected:
    void SetUp() override
    {
        RegisterShellComponents();  // the store's thank-you toast
        RewardFixture::SetUp();
    }
    void OpenShop()
    {
        Data().SetCoinCount(kStartCoins);
        OpenAndSettle(EnumUIForm::UICoinShopForm, OpenCoinShopFormParam::Create(true));
    }
    static UICoinShopForm* Shop()
    {
        return dynamic_cast<UICoinShopForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UICoinShopForm));
    }
    static int PackCoins(int position)
    {
        return dynamic_cast<IAPDataNormal&>(*GameEntry::IAPMgr->GetAllIapDatas().at(size_t(position))).coinNum;
    }
    static std::string TextOf(const char* path)
    {
        tess::Node* n = FormNode(EnumUIForm::UICoinShopForm, path);
        auto* text = n ? n->GetComponent<tess::Text>() : nullptr;
        return text ? text->GetText() : "";
    }
    // The texts a row shows, in its order.
    static std::vector<std::string> RowTexts(const char* row)
    {
        std::vector<std::string> out;
        tess::Node* n = FormNode(EnumUIForm::UICoinShopForm, row);
        if (!n) return out;
        std::vector<tess::Text*> texts;
        n->GetComponentsInChildren(texts);
        for (auto* t : texts)
            if (!t->GetText().empty()) out.push_back(t->GetText());
        return out;
    }
    void Tap(const char* name) { TapNode(EnumUIForm::UICoinShopForm, name); }
    void TapIn(const char* row, const char* name)
    {
        tess::Node* n = FormNode(EnumUIForm::UICoinShopForm, row);
        ASSERT_NE(n, nullptr) << row;
        tess::Node* target = n->FindDeep(name);
        ASSERT_TRUE(target && target->ActiveInScene()) << row << "/" << name;
        tess::Rect r = target->WorldRect();
        Run(fmt::format("tap {} {}", r.x + r.width / 2, r.y + r.height / 2));
    }
};

TEST_F(CoinShop, OpensByIdWithItsPricesAndPaysTenCoinsForAVideoOnce)
{
    OpenShop();
    EXPECT_EQ(TextOf("Title"), Loc::Get("GetMoreCoins"));
    for (const char* pack : {"Pack1", "Pack2", "Pack3"}) {
        tess::Node* price = FormNode(EnumUIForm::UICoinShopForm, pack)->FindDeep("Price");
        EXPECT_EQ(price->GetComponent<tess::Text>()->GetText().substr(0, 1), "$") << pack;
    }
    EXPECT_EQ(FormNode(EnumUIForm::UICoinShopForm, "Pack1")->FindDeep("Amount")->GetComponent<tess::Text>()->GetText(),
              fmt::format("+{}", PackCoins(0)));
    EXPECT_TRUE(Shown(EnumUIForm::UICoinShopForm, "Watch"));
    // The two bundles read what each brings: the mega bundle no ads and its coins, the other one
    // that it removes the ads.
    auto& mega = dynamic_cast<IAPNoADBundle&>(*GameEntry::IAPMgr->GetAllIapDatas().at(4));
    auto megaTexts = RowTexts("Mega"), removeTexts = RowTexts("RemoveAds");
    ASSERT_EQ(megaTexts.size(), 2u) << "its line and its price";
    EXPECT_EQ(megaTexts[0], Loc::Format("IAPExtraCoins", fmt::format("<color=#F59140>{}</color>", mega.coinNum)));
    ASSERT_EQ(removeTexts.size(), 2u) << "its line and its price";
    EXPECT_EQ(removeTexts[0], Loc::Get("RemoveAds"));
    driver->Shot("coin-shop");

    Tap("Watch");
    Run("back");  // the back key waits for the video's coins
    Run("wait 4");
    EXPECT_TRUE(IsOpen(EnumUIForm::UICoinShopForm));
    Run("wait 3");
    EXPECT_EQ(Data().CoinCount(), kStartCoins + 10);
    Run("message videoDismiss 1");  // a stray second result pays nobody
    Run("wait 1");
    EXPECT_EQ(Data().CoinCount(), kStartCoins + 10);
    Run("back");
    Run("wait 1");
    EXPECT_FALSE(IsOpen(EnumUIForm::UICoinShopForm));
}

TEST_F(CoinShop, APackIsPaidOnceWhicheverClosesFirst)
{
    struct Case {
        const char* first;
        bool shopClosesFirst;
    };
    for (Case c : {Case{"the thank-you toast", false}, Case{"the shop", true}}) {
        OpenShop();
        int coins = PackCoins(1);
        TapIn("Pack2", "Buy");
        Run("wait 1.5");
        // Delivered: the shop has taken the pack on itself and paid it at once; the coins fly in
        // when the toast closes.
        EXPECT_EQ(Data().CoinCount(), kStartCoins + coins) << c.first;
        EXPECT_EQ(Shop()->UnshownCoins(), coins) << c.first;
        if (c.shopClosesFirst) {
            Tap("Close");
            Run("wait 0.5");
            EXPECT_EQ(Data().CoinCount(), kStartCoins + coins) << c.first;
        }
        Run("wait 6");  // the toast closes; a closed shop hears nothing of it
        EXPECT_EQ(Data().CoinCount(), kStartCoins + coins) << c.first;
        if (IsOpen(EnumUIForm::UICoinShopForm)) {
            Tap("Close");
            Run("wait 1");
        }
        EXPECT_EQ(Data().CoinCount(), kStartCoins + coins) << c.first;
    }
}

TEST_F(CoinShop, APackDeliveredDuringTheToastIsPaidOnceAfterAKillOrAQuit)
{
    for (bool killed : {true, false}) {
        OpenShop();
        int coins = PackCoins(0);
        TapIn("Pack1", "Buy");
        Run("wait 1.5");
        ASSERT_TRUE(IsOpen(EnumUIForm::UISmallDialogForm)) << killed;  // the thank-you toast
        // The store's entry is gone: only the balance keeps this purchase now.
        std::string pending = tess::File::ReadText(std::filesystem::path(dataDir) / "iap.dat");
        ASSERT_EQ(pending.find(GameEntry::IAPMgr->GetAllIapDatas().at(0)->googlePlayIapId), std::string::npos)
            << killed;
        Relaunch(killed);
        Run("wait 1");
        EXPECT_EQ(Data().CoinCount(), kStartCoins + coins) << killed;
        KillAndRelaunch();
        Run("wait 1");
        EXPECT_EQ(Data().CoinCount(), kStartCoins + coins) << killed;
    }
}

TEST_F(CoinShop, APurchaseOpenWhenTheGameIsKilledIsPaidInTheNextRun)
{
    OpenShop();
    TapIn("Pack3", "Buy");
    Run("wait 0.3");
    ASSERT_TRUE(Device().ScreenOpen());
    int coins = PackCoins(2);
    KillAndRelaunch();
    EXPECT_TRUE(tess::File::Exists(std::filesystem::path(dataDir) / "iap.dat"));
    Run("wait 1");
    EXPECT_EQ(Data().CoinCount(), kStartCoins + coins);
    KillAndRelaunch();
    Run("wait 1");
    EXPECT_EQ(Data().CoinCount(), kStartCoins + coins);
}

}  // namespace
}  // namespace Tessary2::test
