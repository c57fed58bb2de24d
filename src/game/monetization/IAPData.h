// Purchasable products and the pending-purchase list. A product is configured with the purchase
// manager; its Android store id is the key of every lookup, validation and purchase. The kind
// decides how a delivery is reported and shown: `IAPDataNormal` is a coin pack, `IAPNoADBundle` a
// bundle that removes ads and brings coins; a plain `IAPData` gives nothing.
#pragma once

#include "game/analytics/RoStaRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tessary2 {

class IAPData {
public:
    virtual ~IAPData() = default;
    virtual std::shared_ptr<IAPData> Clone() const { return std::make_shared<IAPData>(*this); }
    const std::string& iapId() const { return googlePlayIapId; }

    int32_t no = 0;   // product number; not read by the game
    float price = 0;  // US dollars: the statistics and the default price text
    std::string apppStoreIapId;
    std::string googlePlayIapId;
    bool isConsumedIAP = true;
    RoStaRecord::RoStaIapPageId pageId = RoStaRecord::RoStaIapPageId::None;
    // A pending entry whose payment has arrived: it is owed until its coins are in the player's
    // balance, and is credited (and only then removed) once the player's data is there, in this
    // run or the next. Never set on a product.
    bool isPaid = false;
    // A pending entry's own name, unique among the entries: the balance records it when it pays
    // the entry, so that an entry still in the file after its payment is not paid again. Empty on
    // a product.
    std::string entryId;
};

// A coin pack of `coinNum` coins.
class IAPDataNormal final : public IAPData {
public:
    std::shared_ptr<IAPData> Clone() const override { return std::make_shared<IAPDataNormal>(*this); }
    int32_t coinNum = 0;
};

// A no-ads bundle; `coinNum` coins come with it.
class IAPNoADBundle final : public IAPData {
public:
    IAPNoADBundle() { isConsumedIAP = false; }
    std::shared_ptr<IAPData> Clone() const override { return std::make_shared<IAPNoADBundle>(*this); }
    int32_t coinNum = 0;
};

// The coins a product gives: a pack's, or those that come with a bundle.
inline int CoinsOf(const IAPData& product)
{
    if (auto* pack = dynamic_cast<const IAPDataNormal*>(&product)) return pack->coinNum;
    if (auto* bundle = dynamic_cast<const IAPNoADBundle*>(&product)) return bundle->coinNum;
    return 0;
}

// The pending purchases, newest first.
class AllIAPDatas {
public:
    std::vector<std::shared_ptr<IAPData>> datas;
};

}  // namespace Tessary2
