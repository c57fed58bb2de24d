#include "engine/core/Strings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Stored lists keep their empty entries: a record's place stays where it was written.
TEST(Split, KeepsEveryPartEmptyOnesIncluded)
{
    struct Case {
        const char* text;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"", {""}},      {"a", {"a"}}, {"a;b", {"a", "b"}}, {"a;;b", {"a", "", "b"}}, {";a;", {"", "a", ""}},
        {";", {"", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tess::Split(c.text, ';'), c.parts) << c.text;
        std::vector<std::string> viewed;
        for (std::string_view part : tess::SplitViews(c.text, ';')) viewed.emplace_back(part);
        EXPECT_EQ(viewed, c.parts) << c.text;
    }
}

}  // namespace
