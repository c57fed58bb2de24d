// The data manager's construction, its analytics model and its nested records, each made on
// first use and kept for the life of the component.
#include "game/analytics/KTData.h"
#include "game/data/DailyBonus.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/LevelTempData.h"
#include "game/data/PlayerRecords.h"
#include "game/puzzle/GameDifficultyCacheInfo.h"

namespace Tessary2 {

// Builds the analytics model and the nested records lazily: each accessor creates its object at
// the first call and returns a reference to that same object afterwards. Records that need the
// player's data are handed this component; the others are built without it. The component owns
// them all, so a reference taken here must not be used after it is destroyed.
DataManagerComponent::DataManagerComponent() = default;
// Defaulted here rather than in the header because unique_ptr needs the complete type to delete
// its object. The header only forward-declares these types, so a new unique_ptr member needs its
// include in this file, even if no accessor here creates it.
DataManagerComponent::~DataManagerComponent() = default;

KTData& DataManagerComponent::KtData()
{
    if (!m_ktData) m_ktData = std::make_unique<KTData>();
    return *m_ktData;
}

DataManagerComponent::DailyBonus& DataManagerComponent::DailyBonusData()
{
    if (!m_dailyBonus) m_dailyBonus = std::make_unique<DailyBonus>(*this);
    return *m_dailyBonus;
}

DataManagerComponent::FrameData& DataManagerComponent::Frame()
{
    if (!m_frameData) m_frameData = std::make_unique<FrameData>(*this);
    return *m_frameData;
}

DataManagerComponent::PlayerInfo& DataManagerComponent::Player()
{
    if (!m_playerInfo) m_playerInfo = std::make_unique<PlayerInfo>(*this);
    return *m_playerInfo;
}

DataManagerComponent::DailyChallengeData& DataManagerComponent::DailyChallenge()
{
    if (!m_dailyChallengeData) m_dailyChallengeData = std::make_unique<DailyChallengeData>();
    return *m_dailyChallengeData;
}

DataManagerComponent::LevelTempData& DataManagerComponent::CurLevelTempData()
{
    if (!m_levelTempData) m_levelTempData = std::make_unique<LevelTempData>(*this);
    return *m_levelTempData;
}

DataManagerComponent::PostcardEventTempData& DataManagerComponent::CurPostcardEventTempData()
{
    if (!m_postcardEventTempData) m_postcardEventTempData = std::make_unique<PostcardEventTempData>();
    return *m_postcardEventTempData;
}

}  // namespace Tessary2
