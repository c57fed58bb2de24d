// Data-table rows as a resource update may bring them: the text of any of the game's tables.
#include "engine/core/Error.h"
#include "framework/datatable/DataTable.h"
#include "fuzz/FuzzInput.h"
#include "game/data/DRLocalization.h"
#include "game/data/DRUIForm.h"
#include "game/data/tables/DRAllLevelData.h"
#include "game/data/tables/DRAssetsPath.h"
#include "game/data/tables/DRCompletedFrame.h"
#include "game/data/tables/DRDailyPuzzles.h"
#include "game/data/tables/DRDailyReward.h"
#include "game/data/tables/DRDifficultyTemplate.h"
#include "game/data/tables/DRJourneyLevels.h"
#include "game/data/tables/DRLevelCategories.h"
#include "game/data/tables/DRLocalLevelData.h"
#include "game/data/tables/DRMusic.h"
#include "game/data/tables/DRNewAdBanner.h"
#include "game/data/tables/DRNewCollectionLevels.h"
#include "game/data/tables/DRPostcards.h"
#include "game/data/tables/DRPostcardsEvents.h"
#include "game/data/tables/DRRecommendRules.h"
#include "game/data/tables/DRUISound.h"

using namespace Tessary2;

namespace {

// The row type is all that varies. Every instantiation has the same signature, so tables of
// unrelated types fit one array of function pointers.
template <class Row> void Parse(std::string_view text)
{
    // A new table for each input keeps rows of an earlier input from colliding with these, so a
    // failing input fails again when run alone.
    tess::DataTable<Row> table;
    table.ParseData(text);
}

using Parser = void (*)(std::string_view);
// The position is the selector's meaning. With 19 entries a selector of 20 gives 20 % 19 = 1,
// DRAssetsPath. A new entry changes the divisor, and one put in the middle also shifts the rest,
// so saved inputs may then reach other tables.
const Parser kTables[] = {
    Parse<DRAllLevelData>,  Parse<DRAssetsPath>,      Parse<DRCompletedFrame>,
    Parse<DRDailyPuzzles>,  Parse<DRDailyReward>,     Parse<DRDifficultyTemplate>,
    Parse<DRJourneyLevels>, Parse<DRLevelCategories>, Parse<DRLocalLevelData>,
    Parse<DRMusic>,         Parse<DRNewAdBanner>,     Parse<DRNewCollectionLevels>,
    Parse<DRPostcards>,     Parse<DRPostcardsEvents>, Parse<DRRecommendRules>,
    Parse<DRUISound>,       Parse<DRLocalization>,    Parse<DRUIForm>,
    Parse<DRUIGroup>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto [selector, text] = tess::fuzz::Split(data, size);
    try {
        // A tess::Error is an accepted answer to bad text; whatever else escapes ends the run as a
        // finding.
        kTables[selector % std::size(kTables)](text);
    } catch (const tess::Error&) {
    }
    return 0;
}
