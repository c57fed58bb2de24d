// The rules of the settings and account forms that need no scene: what the deletion field keeps
// of a typed text, how a snapshot's summaries count finished pictures, how play time reads.
#include "game/menus/account/UIAccountForms.h"
#include "game/menus/account/UIChoosePlayerDataForm.h"
#include "game/menus/settings/UIStatisticsForm.h"

#include <gtest/gtest.h>

using namespace Tessary2;

TEST(AccountRules, TheDeletionFieldDropsEveryEmojiSequenceAndKeepsTheRest)
{
    const std::pair<const char*, const char*> cases[] = {
        {"DELETE\xF0\x9F\x98\x80", "DELETE"},  // a face after the word
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
         "DE\xE2\x9D\xA4\xEF\xB8\x8F"
         "LETE",
         "DELETE"},  // skin tone; heart + VS16
        {"DE\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
         "LETE",
         "DELETE"},  // a family
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"
         "DELETE",
         "DELETE"},  // a flag
        {"#\xEF\xB8\x8F\xE2\x83\xA3"
         "1\xE2\x83\xA3"
         "DELETE",
         "DELETE"},  // keycaps
        {"\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xB3\xF3\xA0\x81\xA3\xF3\xA0\x81\xB4\xF3\xA0\x81"
         "\xBF"
         "DELETE",
         "DELETE"},  // a tag flag
        {"\xC2\xA9\xE2\x84\xA2"
         "DELETE",
         "DELETE"},  // text-style symbols
        {"#1 L\xC3\x96"
         "SCHEN \xE5\x89\x8A\xE9\x99\xA4 \xD0\xA3\xD0\x94",
         "#1 L\xC3\x96"
         "SCHEN \xE5\x89\x8A\xE9\x99\xA4 \xD0\xA3\xD0\x94"},
    };
    for (auto [typed, kept] : cases) EXPECT_EQ(UIDeleteAccountStep2Part::ReplaceEmoji(typed), kept) << typed;
}

TEST(AccountRules, ASnapshotCountsTheRecordsWhoseProgressIsAtLeastOne)
{
    EXPECT_EQ(UIPlayerDataPart::CountCompleted("lake-boats_1_100_1800000000&red-flower_0.5_36_1800000100&"
                                               "spaniels_1_64_1800000200"),
              2);
    EXPECT_EQ(UIPlayerDataPart::CountCompleted(""), 0);
    EXPECT_EQ(UIPlayerDataPart::CountCompleted("short_1_36"), 0) << "fewer than four fields";
    EXPECT_EQ(UIPlayerDataPart::CountCompleted("odd_x_36_1&fine_1.0_36_1"), 1) << "a progress that is no number";
}

TEST(AccountRules, PlayTimeTurnsIntoWholeHoursFromThreeHundredMinutes)
{
    EXPECT_EQ(UIStatisticsForm::PlayTimeText(299), "299 Profile_min");
    EXPECT_EQ(UIStatisticsForm::PlayTimeText(300), "5 Profile_hour");
    EXPECT_EQ(UIStatisticsForm::PlayTimeText(359), "5 Profile_hour");
}
