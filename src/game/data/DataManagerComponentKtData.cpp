// The data manager's analytics model, and the counters the model reads that the player's data
// does not keep yet: they answer 0.
#include "game/analytics/KTData.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelProgressStore.h"

namespace Tessary2 {

DataManagerComponent::DataManagerComponent() = default;
DataManagerComponent::~DataManagerComponent() = default;

KTData& DataManagerComponent::KtData()
{
    if (!m_ktData) m_ktData = std::make_unique<KTData>();
    return *m_ktData;
}

int DataManagerComponent::TotalGameLoseCount() const { return 0; }
int DataManagerComponent::TotalLibraryGameWinRound() const { return 0; }
int DataManagerComponent::TotalLibraryGameLoseRound() const { return 0; }
int DataManagerComponent::TotalGameRound() const { return 0; }
int DataManagerComponent::CoinCount() const { return 0; }
int DataManagerComponent::HintCount() const { return 0; }
int DataManagerComponent::EarnedCoinCount() const { return 0; }
int DataManagerComponent::GetDayOfLogin(const tess::DateTime&) const { return 0; }

}  // namespace Tessary2
