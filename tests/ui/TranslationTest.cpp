/*
 * Checks the Chinese translations end to end: which locale picks which script, that a window made
 * after loading a translation shows translated captions and messages, that those captions still
 * fit their controls, and that each compiled translation covers every message and every text of
 * its translation source. The TranslatedFormTest fixture loads a translation before it builds the
 * window and drops it after each test, so later tests see English. CompiledTranslationTest loads
 * each compiled .qm file into a translator of its own, apart from the application, and checks that
 * each text keeps its placeholders, numbers, options and keys.
 */
#include "FormFixture.h"
#include "ModalAnswer.h"

#include "MessageBox.h"
#include "Program.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTranslator>
#include <QXmlStreamReader>

#include <cstring>
#include <set>

namespace {

// A locale name and the translation it must select; an empty translation means the locale gets
// none.
struct LanguageCase {
    const char* locale;
    const char* translation;
};

// Chinese in simplified script, then traditional; every other language has none.
const LanguageCase Languages[] = {
    {"zh_CN", "zh_CN"}, {"zh_SG", "zh_CN"}, {"zh", "zh_CN"},    {"zh_Hans_HK", "zh_CN"},
    {"zh_TW", "zh_TW"}, {"zh_HK", "zh_TW"}, {"zh_MO", "zh_TW"}, {"zh_Hant_CN", "zh_TW"},
    {"en_US", ""},      {"de_DE", ""},      {"ja_JP", ""},      {"C", ""},
};

// Script counts as well as region: zh_Hans_HK gets the simplified translation although zh_HK gets
// the traditional one, and zh_Hant_CN gets the traditional one.
TEST(TranslationNameTest, ChineseReadersGetTheirScript) {
    for (const LanguageCase& c : Languages)
        EXPECT_EQ(TranslationName(QLocale(c.locale)), c.translation) << c.locale;
}

// A control's caption in English and in both scripts; the "&" marks the Alt letter, which some
// Chinese captions keep inline and others as a trailing (&X).
struct TranslatedText {
    const char* control;
    const char* english;
    const char* simplified;
    const char* traditional;
};

const TranslatedText Texts[] = {
    {"GBBig5Bn", "&GB to Big5", "&GB 转 Big5", "&GB 轉 Big5"},
    {"Big5ToGBBn", "&Big5 to GB", "&Big5 转 GB", "&Big5 轉 GB"},
    {"CloseButton", "E&xit", "退出(&X)", "結束(&X)"},
    {"SaveButton", "&Save", "保存(&S)", "儲存(&S)"},
    {"CharsetCheckbox", "Modify &html charset", "修改 HTML 字符集(&H)", "修改 HTML 字元集(&H)"},
    {"SourceFileLabel", "&Source file:", "源文件(&S)：", "來源檔案(&S)："},
    {"DestinationFolderLabel", "&Destination folder", "目标文件夹(&D)", "目的資料夾(&D)"},
    {"FolderButton", "F&older...", "文件夹(&O)...", "資料夾(&O)..."},
    {"PatternsLabel", "&Patterns:", "模式(&P)：", "模式(&P)："},
};

class TranslatedFormTest : public ::testing::Test {
  protected:
    // Each test ends by loading no translation, so a failing test cannot leave Chinese installed
    // for the tests after it.
    void TearDown() override { LoadTranslation(*qApp, {}); }

    // A window made after loading `translation`.
    std::unique_ptr<TForm1> FormIn(const QString& translation) const {
        // The translation is loaded before the window is made, so the window is built with it;
        // show() lays the window out, which the width checks need.
        LoadTranslation(*qApp, translation);
        auto form = std::make_unique<TForm1>();
        form->show();
        return form;
    }
};

// Looks for a button of that name, then a label; a name found as neither gives "no <name>", which
// fails the comparison with a readable message.
QString TextOf(const TForm1& form, const char* name) {
    if (const auto* button = form.findChild<QAbstractButton*>(name))
        return button->text();
    if (const auto* label = form.findChild<QLabel*>(name))
        return label->text();
    return "no " + QString(name);
}

TEST_F(TranslatedFormTest, WindowSpeaksTheReadersScript) {
    // Both scripts run through the same checks, each picking its expected texts by script.
    for (const char* translation : {"zh_CN", "zh_TW"}) {
        const bool simplified = QString(translation) == "zh_CN";
        const auto form = FormIn(translation);
        for (const TranslatedText& text : Texts)
            EXPECT_EQ(TextOf(*form, text.control), simplified ? text.simplified : text.traditional)
                << translation << " " << text.control;
        const auto* pages = form->findChild<QTabWidget*>("PageControl");
        // Index 1 is the memo page.
        EXPECT_EQ(pages->tabText(1), simplified ? "便笺(&M)" : "便箋(&M)");
        EXPECT_EQ(MessageText(TMessage(MessageId::FileNotFound)),
                  simplified ? "找不到文件" : "找不到檔案");
        // Arguments go in as given: the code 32 stays in digits in both scripts.
        EXPECT_EQ(MessageText(TMessage(MessageId::IoError, {"32"})),
                  simplified ? "输入/输出错误 32" : "輸入/輸出錯誤 32");
        EXPECT_EQ(MessageText(TMessage(MessageId::FilesNotConverted, {"2", "/tmp/a.txt"})),
                  simplified ? "有 2 个文件没有转换，第一个是 /tmp/a.txt"
                             : "有 2 個檔案沒有轉換，第一個是 /tmp/a.txt");
        // A batch's summary, a line each.
        EXPECT_EQ(MessageText(TMessage(MessageId::BatchCount, {"3", "0", "2"})),
                  simplified ? "已转换：3，已略过：0，失败：2。"
                             : "已轉換：3，已略過：0，失敗：2。");
        EXPECT_EQ(MessageText(TMessage(MessageId::FilesFailed, {"2"})),
                  simplified ? "有 2 个文件转换失败，第一个是："
                             : "有 2 個檔案轉換失敗，第一個是：");
        // The kind of text is the reader's too; the encoding's name stays.
        EXPECT_EQ(MessageText(TMessage(MessageId::WrongInput, {"UTF-8 text", "GB2312"})),
                  simplified ? "看起来是 UTF-8 文本，而不是 GB2312；未转换"
                             : "看起來是 UTF-8 文字，而不是 GB2312；未轉換");
        // The first argument appears as given, while the second, a kind of text, is given in the
        // reader's script.
        EXPECT_EQ(MessageText(TMessage(MessageId::ConvertWrongInput,
                                       {"binary data", "binary data", "Big5"})),
                  simplified ? "binary data 看起来是 二进制数据，而不是 Big5。仍要转换吗？"
                             : "binary data 看起來是 二進位資料，而不是 Big5。仍要轉換嗎？");
        EXPECT_EQ(
            MessageText(TMessage(MessageId::WrongInputFrom, {"UTF-8 text", "76895", "GB2312"})),
            simplified ? "从第 76895 字节起看起来是 UTF-8 文本，而不是 GB2312；未转换"
                       : "從第 76895 個位元組起看起來是 UTF-8 文字，而不是 GB2312；未轉換");
        // What failed is the reader's; the system's reason comes as the
        // system gives it.
        EXPECT_EQ(MessageText(TMessage(MessageId::FileAccessDenied)
                                  .Because(MessageId::OpeningForWriting, "Read-only file system")),
                  simplified ? "拒绝访问文件：无法打开以写入（Read-only file system）"
                             : "拒絕存取檔案：無法開啟以寫入（Read-only file system）");
        EXPECT_EQ(
            MessageText(TMessage(MessageId::IoError, {"31"})
                            .Because(MessageId::OpeningForReading, "No such device or address")),
            simplified ? "输入/输出错误 31：无法打开以读取（No such device or address）"
                       : "輸入/輸出錯誤 31：無法開啟以讀取（No such device or address）");
    }
}

// The zh_CN window is dropped at once; building the next window after loading "" checks that the
// earlier translation is removed and not left behind.
TEST_F(TranslatedFormTest, WithoutATranslationTheTextsStayAsTheyAre) {
    FormIn("zh_CN");
    const auto form = FormIn("");
    for (const TranslatedText& text : Texts)
        EXPECT_EQ(TextOf(*form, text.control), text.english) << text.control;
    EXPECT_EQ(MessageText(TMessage(MessageId::FileNotFound)), "File not found");
    EXPECT_EQ(MessageText(TMessage(MessageId::FileAccessDenied)
                              .Because(MessageId::OpeningForReading, "Permission denied")),
              "File access denied: cannot open for reading (Permission denied)");
    // The folder's path is inserted exactly, trailing slash included.
    EXPECT_EQ(MessageText(TMessage(MessageId::CannotCreateFolder, {"/tmp/x/"})),
              "Cannot create /tmp/x/");
}

TEST_F(TranslatedFormTest, TranslatedStatusAndQuestion) {
    const auto form = FormIn("zh_TW");
    // Index 1 is the memo page, whose text the direction button then converts.
    form->findChild<QTabWidget*>("PageControl")->setCurrentIndex(1);
    auto* memo = form->findChild<QPlainTextEdit*>("MemoEdit");
    memo->setPlainText("机");
    QTest::mouseClick(form->findChild<QAbstractButton*>("GBBig5Bn"), Qt::LeftButton);
    const QString status = form->findChild<QLabel*>("StatusLb")->text();
    // Only the two ends are compared, because the seconds in between vary from run to run.
    EXPECT_TRUE(status.startsWith("用時 ") && status.endsWith(" 秒完成")) << status.toStdString();
    // The new memo text holds a character that, by the question expected below, Big5 cannot write.
    memo->setPlainText("这");
    ShownBox question;
    // Both answers are arranged before the click that brings up the dialog and the question; the
    // question is answered with Cancel.
    AnswerNextBox(question, QMessageBox::Cancel);
    AnswerNextFileDialog(QDir::temp().filePath("never-written.txt"));
    QTest::mouseClick(form->findChild<QAbstractButton*>("SaveButton"), Qt::LeftButton);
    EXPECT_EQ(question.text, "有 1 個字元無法以 Big5 寫入：「这」。要以可容納所有字元的 UTF-8 "
                             "儲存檔案，還是以「?」取代它？");
}

// Brings the page that holds `control`, and the pages that hold that one, to
// the front, where it is laid out.
void ShowPageOf(const TForm1& form, const QWidget* control) {
    // For each tab widget, walks from the control up through its ancestors, and any ancestor that
    // is a page of that tab widget becomes its current page, so a control two pages deep brings
    // both pages forward. The const_cast is there because indexOf and setCurrentWidget take
    // non-const widgets.
    for (QTabWidget* pages : form.findChildren<QTabWidget*>())
        for (const QWidget* widget = control; widget != nullptr; widget = widget->parentWidget())
            if (pages->indexOf(const_cast<QWidget*>(widget)) >= 0)
                pages->setCurrentWidget(const_cast<QWidget*>(widget));
}

TEST_F(TranslatedFormTest, TranslatedCaptionsFitTheirControls) {
    for (const char* translation : {"zh_CN", "zh_TW"}) {
        const auto form = FormIn(translation);
        // Every button, check boxes included, is measured with its page shown, since a hidden page
        // is not laid out.
        for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
            ShowPageOf(*form, button);
            if (!button->text().isEmpty()) {
                // Qt::TextShowMnemonic measures the caption as drawn, with the "&" taken as an
                // underline and not as a character; buttons without a caption are skipped.
                EXPECT_GE(button->width(),
                          button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width())
                    << translation << " " << button->objectName().toStdString();
            }
        }
        for (QLabel* label : form->findChildren<QLabel*>()) {
            ShowPageOf(*form, label);
            // A wrapped label takes its room in height, not width, so it is left out here, as is
            // the status line.
            if (!label->wordWrap() && label->objectName() != "StatusLb") {
                EXPECT_GE(label->width(), label->sizeHint().width())
                    << translation << " " << label->objectName().toStdString();
            }
        }
    }
}

// What a translation keeps as the English has it: the arguments, numbers
// (codes, counts, "GB2312"), options and keys.
std::multiset<std::string> KeptAsTheyAre(const QString& text) {
    // Matches the placeholders %1 to %9, long options, Ctrl+letter keys and runs of digits; in
    // "GB2312" the run "2312" is found. A multiset keeps counts, so a translation may reorder
    // these but must keep each as often as the English: "Error %1 in %2" and a translation with %2
    // before %1 give equal sets.
    static const QRegularExpression kept(R"(%[1-9]|--[a-z-]+|Ctrl\+[A-Z]|[0-9]+)");
    std::multiset<std::string> found;
    for (const QRegularExpressionMatch& match : kept.globalMatch(text))
        found.insert(match.captured().toStdString());
    return found;
}

// Texts that read the same in every language.
const QStringList SameInEveryLanguage = {"Quendrel", "...", "UTF-8", "GB18030"};

// Each compiled translation, as the program carries it.
class CompiledTranslationTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        // The .qm file comes from the program's resources, so the test checks the translation the
        // program carries and not only its .ts source.
        ASSERT_TRUE(FTranslator.load(QString(":/i18n/quendrel_%1.qm").arg(GetParam())));
    }

    void ExpectTranslated(const char* context, const QString& english) const {
        // QTranslator gives an empty string for a text it has no translation for, so empty means
        // missing.
        const QString translated = FTranslator.translate(context, english.toUtf8().constData());
        const std::string where =
            std::string(GetParam()) + " " + context + ": " + english.toStdString();
        if (translated.isEmpty()) {
            ADD_FAILURE() << "no translation, " << where;
            return;
        }
        // Texts listed as the same in every language may come back unchanged; any other text must
        // differ from its English.
        if (!SameInEveryLanguage.contains(english)) {
            EXPECT_NE(translated.toStdString(), english.toStdString()) << where;
        }
        // Placeholders, numbers, options and keys must match as multisets, so a translation can
        // neither drop, add nor alter one.
        EXPECT_EQ(KeptAsTheyAre(translated), KeptAsTheyAre(english)) << where << "\n"
                                                                     << translated.toStdString();
    }

    QTranslator FTranslator;
};

// Every message the program can tell: the ids in order, up to the first
// without a form of its own.
TEST_P(CompiledTranslationTest, EveryMessageIsTranslated) {
    // Starts just after Verbatim; the loop stops at the first id whose form is the bare "%1".
    int id = static_cast<int>(MessageId::Verbatim) + 1;
    for (; std::strcmp(MessageForm(static_cast<MessageId>(id)), "%1") != 0; ++id)
        ExpectTranslated(MessageContext.data(), MessageForm(static_cast<MessageId>(id)));
    // A stop at or before FilesFailed means some id up to it has only the bare form.
    EXPECT_GT(id, static_cast<int>(MessageId::FilesFailed)) << "a message without a form";
}

// Every text of the window the translation source names; that it names every
// text of the sources is Translations.FollowTheSources's to say.
TEST_P(CompiledTranslationTest, EveryTextOfTheWindowIsTranslated) {
    // The translation source is read from the source tree named by QUENDREL_SOURCE_DIR.
    QFile ts(QString(QUENDREL_SOURCE_DIR "/ui/translations/quendrel_%1.ts").arg(GetParam()));
    ASSERT_TRUE(ts.open(QIODevice::ReadOnly)) << ts.fileName().toStdString();
    QXmlStreamReader xml(&ts);
    QByteArray context;
    int texts = 0;
    while (!xml.atEnd()) {
        // Only start elements matter: a <name> sets the context for the <source> texts that follow
        // it, as a .ts file gives each context's name before its messages.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText().toUtf8();
        } else if (xml.name() == u"source") {
            ++texts;
            // readElementText moves past the element's end, so the loop resumes after it.
            ExpectTranslated(context.constData(), xml.readElementText());
        }
    }
    // A malformed file ends the loop early, so the reader's error is checked; a count above zero
    // guards against a file that parsed but held no texts.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(texts, 0);
}

// Every check runs once for the simplified and once for the traditional translation.
INSTANTIATE_TEST_SUITE_P(Chinese, CompiledTranslationTest, ::testing::Values("zh_CN", "zh_TW"));

} // namespace
