// Purchasable items. `IAPNoADBundle` is the kind of the ad-free bundles.
#pragma once

#include <string>

namespace Tessary2 {

class IAPData {
public:
    virtual ~IAPData() = default;
    std::string ProductId;
};

class IAPNoADBundle : public IAPData {};

}  // namespace Tessary2
