#include "Program.h"
#include "TApplication.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// Started with the desktop's language variables set by CTest; the program's
// start picks the translation from them. QUENDREL_EXPECTED_EXIT holds the
// caption "E&xit" must then have.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    PrepareApplication(application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

TEST(LanguageTest, TheDesktopsLanguageChoosesTheTranslation) {
    EXPECT_EQ(QCoreApplication::translate("TForm1", "E&xit"),
              qEnvironmentVariable("QUENDREL_EXPECTED_EXIT"));
}

} // namespace
