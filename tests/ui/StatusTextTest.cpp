#include "StatusText.h"

#include <gtest/gtest.h>

namespace {

struct AccomplishedCase {
    double seconds;
    QLocale locale;
    const char* text;
};

TEST(StatusTextTest, ThreeDecimalsWithTheLocalesSeparatorAndNoGrouping) {
    const AccomplishedCase cases[] = {
        {0.0, QLocale::c(), "Accomplished in 0.000 seconds"},
        {1.5, QLocale(QLocale::English, QLocale::UnitedStates), "Accomplished in 1.500 seconds"},
        {1.5, QLocale(QLocale::German, QLocale::Germany), "Accomplished in 1,500 seconds"},
        {0.0125, QLocale(QLocale::French, QLocale::France), "Accomplished in 0,013 seconds"},
        {1234.5678, QLocale(QLocale::English, QLocale::UnitedStates),
         "Accomplished in 1234.568 seconds"},
        {1234.5678, QLocale(QLocale::German, QLocale::Germany), "Accomplished in 1234,568 seconds"},
    };
    for (const AccomplishedCase& c : cases)
        EXPECT_EQ(AccomplishedText(c.seconds, c.locale), c.text) << c.seconds;
}

TEST(StatusTextTest, UnmappedCharactersAreCountedOnlyWhenThereAreAny) {
    EXPECT_EQ(UnmappedNote(0), "");
    EXPECT_EQ(UnmappedNote(1), "; 1 character without counterpart became two spaces");
    EXPECT_EQ(UnmappedNote(3), "; 3 characters without counterpart became two spaces");
}

} // namespace
