/*
 * Checks how the phrase checkbox steers conversion on the memo, file and files pages. With the box
 * unticked, GB text goes through character by character (头发 → 頭發); with it ticked, it goes by
 * phrase (頭髮). The local words checkbox works only while phrases are on and swaps in words of
 * another length. Files are written into a temporary folder and read back as bytes.
 */
#include "FormFixture.h"
#include "TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

// 头发 in GB2312; in Big5 頭髮 by phrase and 頭發 character by character.
const QByteArray GbHair = "\xCD\xB7\xB7\xA2\r\n";
// The two Big5 results differ only in the second character's two bytes.
const QByteArray Big5HairByPhrase = "\xC0\x59\xBE\x76\r\n";
const QByteArray Big5HairByCharacter = "\xC0\x59\xB5\x6F\r\n";

class PhraseBoxTest : public FormTest {
  protected:
    // Ticked at the start, as for a user without saved settings.
    void ClickPhraseBox(bool ticked) const {
        // Clicked at the centre, where the click lands on the box. The assertion makes sure the
        // click left the box as the caller expected.
        auto* box = Control<QCheckBox>("PhraseCheckbox");
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        ASSERT_EQ(box->isChecked(), ticked);
    }

    // Paths inside the temporary folder, which is removed together with everything the test writes
    // there.
    QString Path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

TEST_F(PhraseBoxTest, MemoConvertsByPhraseOnlyWhenTicked) {
    OpenPage("MemoTabSheet");
    auto* memo = Control<QPlainTextEdit>("MemoEdit");
    // The box starts ticked, so this click unticks it.
    ClickPhraseBox(false);
    memo->setPlainText("头发 几个");
    Click("GBBig5Bn");
    // Character by character, 几 has no other form here and stays; only the phrase 几个 turns it into
    // 幾.
    EXPECT_EQ(memo->toPlainText(), "頭發 几個");

    ClickPhraseBox(true);
    memo->setPlainText("头发 几个\n干净的头发");
    Click("GBBig5Bn");
    // Each line converts by phrase, the second one included.
    EXPECT_EQ(memo->toPlainText(), "頭髮 幾個\n乾淨的頭髮");
    memo->setPlainText("頭髮 幾個");
    Click("Big5ToGBBn");
    EXPECT_EQ(memo->toPlainText(), "头发 几个");
}

TEST_F(PhraseBoxTest, MemoTakesLocalWordsWhenTicked) {
    OpenPage("MemoTabSheet");
    auto* memo = Control<QPlainTextEdit>("MemoEdit");
    memo->setPlainText("用户的软件 头发");
    Click("GBBig5Bn");
    // With local words off, the mainland words keep their wording and only their characters
    // change.
    EXPECT_EQ(memo->toPlainText(), "用戶的軟件 頭髮");

    // Taiwan's words, of another length than the mainland's.
    auto* box = Control<QCheckBox>("LocalWordsCheckbox");
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    ASSERT_TRUE(box->isChecked());
    memo->setPlainText("用户的软件 头发");
    Click("GBBig5Bn");
    EXPECT_EQ(memo->toPlainText(), "使用者的軟體 頭髮");
    Click("Big5ToGBBn");
    // Converting back gives the mainland words back, even though their length differs.
    EXPECT_EQ(memo->toPlainText(), "用户的软件 头发");

    // Without phrases there are no words to take.
    ClickPhraseBox(false);
    // Unticking phrases disables the local words box, and the next conversion uses the standard
    // words.
    EXPECT_FALSE(box->isEnabled());
    memo->setPlainText("用户的软件");
    Click("GBBig5Bn");
    EXPECT_EQ(memo->toPlainText(), "用戶的軟件");
    ClickPhraseBox(true);
    EXPECT_TRUE(box->isEnabled());
}

TEST_F(PhraseBoxTest, FilePageConvertsByPhraseWhenTicked) {
    OpenPage("FileTabSheet");
    WriteFile(Path("gb.txt"), GbHair);
    Control<QLineEdit>("SourceFileEdit")->setText(Path("gb.txt"));
    Control<QLineEdit>("DestinationFileEdit")->setText(Path("plain.txt"));
    ClickPhraseBox(false);
    Click("GBBig5Bn");
    EXPECT_EQ(ReadFile(Path("plain.txt")), Big5HairByCharacter);

    ClickPhraseBox(true);
    // A new destination, so the phrase result does not overwrite the first file before it is read.
    Control<QLineEdit>("DestinationFileEdit")->setText(Path("phrase.txt"));
    Click("GBBig5Bn");
    EXPECT_EQ(ReadFile(Path("phrase.txt")), Big5HairByPhrase);
}

TEST_F(PhraseBoxTest, FilesPageConvertsEachFileByPhraseWhenTicked) {
    OpenPage("FilesTabSheet");
    WriteFile(Path("a.txt"), GbHair);
    WriteFile(Path("b.htm"), GbHair + GbLine);
    Control<QComboBox>("FilenameComboBox")->addItems({Path("a.txt"), Path("b.htm")});
    // With SameTabSheet, each result lands next to its source with "_gb" put before the extension.
    Control<QTabWidget>("DestinationPageControl")->setCurrentWidget(Control("SameTabSheet"));
    Click("GBBig5Bn");
    EXPECT_EQ(ReadFile(Path("a_gb.txt")), Big5HairByPhrase);
    // The .htm file converts by phrase too, line by line.
    EXPECT_EQ(ReadFile(Path("b_gb.htm")), Big5HairByPhrase + Big5Line);
}

} // namespace
