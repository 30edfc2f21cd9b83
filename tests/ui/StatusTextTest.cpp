/*
 * Checks the text builders of the status line by exact strings: the finishing time in a locale's
 * decimal separator, the note on characters without counterpart, how unfinished single and batch
 * runs end, and a time-left note that switches from seconds to minutes. Any change of wording must
 * be made here as well.
 */
#include "StatusText.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a duration, the locale it is written in, and the exact status it must
// give.
struct AccomplishedCase {
    double seconds;
    QLocale locale;
    const char* text;
};

TEST(StatusTextTest, ThreeDecimalsWithTheLocalesSeparatorAndNoGrouping) {
    // Three decimals are always written, rounded: 0.0125 in French gives 0,013, and 1234.5678
    // gives 1234.568 or 1234,568 with no thousands separator in either locale.
    const AccomplishedCase cases[] = {
        {0.0, QLocale::c(), "Accomplished in 0.000 seconds"},
        {1.5, QLocale(QLocale::English, QLocale::UnitedStates), "Accomplished in 1.500 seconds"},
        {1.5, QLocale(QLocale::German, QLocale::Germany), "Accomplished in 1,500 seconds"},
        {0.0125, QLocale(QLocale::French, QLocale::France), "Accomplished in 0,013 seconds"},
        {1234.5678, QLocale(QLocale::English, QLocale::UnitedStates),
         "Accomplished in 1234.568 seconds"},
        {1234.5678, QLocale(QLocale::German, QLocale::Germany), "Accomplished in 1234,568 seconds"},
    };
    // The seconds go into the failure message so that a failing row can be told apart.
    for (const AccomplishedCase& c : cases)
        EXPECT_EQ(AccomplishedText(c.seconds, c.locale), c.text) << c.seconds;
}

TEST(StatusTextTest, UnmappedCharactersAreCountedOnlyWhenThereAreAny) {
    // Zero gives an empty note, so nothing is appended; one and more pick the singular or the
    // plural.
    EXPECT_EQ(UnmappedNote(0), "");
    EXPECT_EQ(UnmappedNote(1), "; 1 character without counterpart became two spaces");
    EXPECT_EQ(UnmappedNote(3), "; 3 characters without counterpart became two spaces");
}

} // namespace

namespace {

// How a run ends that did not convert everything: for a batch the counts
// come first, so that they stay in sight.
TEST(StatusTextTest, AnUnfinishedRunSaysHowAndABatchItsCountsFirst) {
    const QLocale c = QLocale::c();
    EXPECT_EQ(EndText(RunEnd::Stopped, 0.5, c), "Stopped by an error after 0.500 seconds");
    EXPECT_EQ(EndText(RunEnd::Errors, 0.5, c), "Finished with errors in 0.500 seconds");
    EXPECT_EQ(EndText(RunEnd::Cancelled, 0.5, c), "Cancelled after 0.500 seconds");
    // A batch puts converted-of-total before the time, and a whole 2 seconds in German still takes
    // three decimals: 2,000.
    EXPECT_EQ(BatchEndText(RunEnd::Errors, 2998, 3000, 12.25, c),
              "Finished with errors: 2998 of 3000 files converted in 12.250 seconds");
    EXPECT_EQ(BatchEndText(RunEnd::Stopped, 0, 2, 0.001, c),
              "Stopped by an error: 0 of 2 files converted in 0.001 seconds");
    EXPECT_EQ(BatchEndText(RunEnd::Cancelled, 1, 3, 2, QLocale(QLocale::German, QLocale::Germany)),
              "Cancelled: 1 of 3 files converted in 2,000 seconds");
}

TEST(StatusTextTest, TimeLeftInSecondsThenInMinutes) {
    // 4.4 rounds to 4 seconds; 89 is the last value still in seconds, and 90, which is 1.5
    // minutes, already reads as 2 minutes.
    EXPECT_EQ(TimeLeftNote(4.4), "; about 4 seconds left");
    EXPECT_EQ(TimeLeftNote(89), "; about 89 seconds left");
    EXPECT_EQ(TimeLeftNote(90), "; about 2 minutes left");
    EXPECT_EQ(TimeLeftNote(600), "; about 10 minutes left");
    // With a file's text, the note is appended as it is; with an empty text, the note stands
    // alone, without its leading "; " and with a capital letter.
    EXPECT_EQ(WithTimeLeft("Converting a.txt", 4.4), "Converting a.txt; about 4 seconds left");
    // The memo's run has no file to name.
    EXPECT_EQ(WithTimeLeft("", 4.4), "About 4 seconds left");
    EXPECT_EQ(WithTimeLeft("", 600), "About 10 minutes left");
}

} // namespace
