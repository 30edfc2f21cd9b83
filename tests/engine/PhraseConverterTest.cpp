#include "BIG2GB.h"
#include "Charmap.h"
#include "ConversionDirection.h"
#include "Exception.h"
#include "GB2BIG.h"
#include "TPhraseConverter.h"
#include "TextResize.h"
#include "Vocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Direction = ConversionDirection;

const Charmap& SourceCharmap(Direction direction) {
    return direction == Direction::GbToBig5 ? Gb2312() : Big5();
}

const Charmap& TargetCharmap(Direction direction) {
    return direction == Direction::GbToBig5 ? Big5() : Gb2312();
}

TGB2BIG& GbToBig5() {
    static TGB2BIG converter(CodeTables::Strict);
    return converter;
}

TBIG2GB& Big5ToGb() {
    static TBIG2GB converter(CodeTables::Strict);
    return converter;
}

TPhraseConverter& Phrases(Direction direction, Vocabulary vocabulary = Vocabulary::Standard) {
    static TPhraseConverter gbToBig5(Big5ToGb(), GbToBig5(), Direction::GbToBig5);
    static TPhraseConverter big5ToGb(Big5ToGb(), GbToBig5(), Direction::Big5ToGb);
    static TPhraseConverter localGbToBig5(Big5ToGb(), GbToBig5(), Direction::GbToBig5,
                                          Vocabulary::Local);
    static TPhraseConverter localBig5ToGb(Big5ToGb(), GbToBig5(), Direction::Big5ToGb,
                                          Vocabulary::Local);
    if (vocabulary == Vocabulary::Local)
        return direction == Direction::GbToBig5 ? localGbToBig5 : localBig5ToGb;
    return direction == Direction::GbToBig5 ? gbToBig5 : big5ToGb;
}

std::string Repeated(const std::string& text, std::size_t count) {
    std::string result;
    for (std::size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

// Converts whole lines with `room` bytes of room, as file conversion does.
struct LinesResult {
    PhraseLinesStep step;
    std::string written;
    std::size_t unmapped = 0;
};

LinesResult ConvertLines(const TPhraseConverter& converter, const std::string& lines,
                         std::size_t room, LineEndStyle style = LineEndStyle::AsRead) {
    const std::string padded = lines + std::string(TPairTable::Overread, '\0');
    std::string out(room, '\0');
    LinesResult result;
    result.step =
        converter.ConvertLines(PaddedPart{std::string_view(padded).substr(0, lines.size())},
                               out.data(), room, style, result.unmapped);
    result.written = out.substr(0, result.step.written);
    return result;
}

ByteString ByTables(Direction direction, const ByteString& source) {
    return direction == Direction::GbToBig5 ? GbToBig5().Convert(source)
                                            : Big5ToGb().Convert(source);
}

// Converts `line` handed over in parts that end at `cuts`, each into room
// of exactly the promised size.
ByteString ConvertInParts(const TPhraseConverter& converter, std::string_view line,
                          const std::vector<std::size_t>& cuts, std::size_t& unmapped) {
    std::string out;
    PhraseCarry carry;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t end = i < cuts.size() ? cuts[i] : line.size();
        const std::string_view part = line.substr(start, end - start);
        std::string room(TPhraseConverter::Room(part.size()), '\0');
        char* const written = converter.ConvertPart(part, room.data(), carry, unmapped);
        const char* const finished =
            i == cuts.size() ? converter.FinishLine(written, carry, unmapped) : written;
        out.append(room.data(), static_cast<std::size_t>(finished - room.data()));
        start = end;
    }
    return out;
}

ByteString ConvertInParts(Direction direction, std::string_view line,
                          const std::vector<std::size_t>& cuts, std::size_t& unmapped) {
    return ConvertInParts(Phrases(direction), line, cuts, unmapped);
}

ByteString ConvertInParts(Direction direction, std::string_view line,
                          const std::vector<std::size_t>& cuts) {
    std::size_t unmapped = 0;
    return ConvertInParts(direction, line, cuts, unmapped);
}

struct PhraseCase {
    Direction direction;
    std::u32string_view source;
    std::u32string_view expected;
    Vocabulary vocabulary = Vocabulary::Standard;
};

const PhraseCase PhraseCases[] = {
    {Direction::GbToBig5, U"以后", U"以後"}, {Direction::GbToBig5, U"皇后", U"皇后"},
    {Direction::GbToBig5, U"头发", U"頭髮"}, {Direction::GbToBig5, U"发现", U"發現"},
    {Direction::GbToBig5, U"干净", U"乾淨"}, {Direction::GbToBig5, U"干部", U"幹部"},
    {Direction::GbToBig5, U"若干", U"若干"}, {Direction::GbToBig5, U"公里", U"公里"},
    {Direction::GbToBig5, U"这里", U"這裡"}, {Direction::GbToBig5, U"几个", U"幾個"},
    {Direction::GbToBig5, U"茶几", U"茶几"}, {Direction::GbToBig5, U"制造", U"製造"},
    {Direction::GbToBig5, U"复杂", U"複雜"}, {Direction::GbToBig5, U"恢复", U"恢復"},
    {Direction::GbToBig5, U"签名", U"簽名"}, {Direction::GbToBig5, U"标签", U"標籤"},
    {Direction::Big5ToGb, U"以後", U"以后"}, {Direction::Big5ToGb, U"皇后", U"皇后"},
    {Direction::Big5ToGb, U"頭髮", U"头发"}, {Direction::Big5ToGb, U"發現", U"发现"},
    {Direction::Big5ToGb, U"乾淨", U"干净"}, {Direction::Big5ToGb, U"幹部", U"干部"},
    {Direction::Big5ToGb, U"若干", U"若干"}, {Direction::Big5ToGb, U"公里", U"公里"},
    {Direction::Big5ToGb, U"這裡", U"这里"}, {Direction::Big5ToGb, U"幾個", U"几个"},
    {Direction::Big5ToGb, U"茶几", U"茶几"}, {Direction::Big5ToGb, U"著名", U"著名"},
    {Direction::Big5ToGb, U"乾隆", U"乾隆"}, {Direction::Big5ToGb, U"名著", U"名著"},
};

// Where words meet, the longest word from the left wins, over the whole of
// OpenCC's lists, so a shorter phrase across a word's end does not: each
// expected as OpenCC's s2tw / tw2s gives it.
const PhraseCase WordBoundaryCases[] = {
    {Direction::GbToBig5, U"不断发展", U"不斷發展"},
    {Direction::GbToBig5, U"体系结构", U"體系結構"},
    {Direction::GbToBig5, U"这表明了", U"這表明了"},
    {Direction::GbToBig5, U"二进制程序", U"二進制程序"},
    {Direction::GbToBig5, U"修复上游", U"修復上游"},
    {Direction::GbToBig5, U"电子表格", U"電子表格"},
    {Direction::GbToBig5, U"这只是", U"這只是"},
    {Direction::GbToBig5, U"里面包括", U"裡面包括"},
    {Direction::GbToBig5, U"组合中", U"組合中"},
    {Direction::GbToBig5, U"控制程序", U"控制程序"},
    {Direction::GbToBig5, U"启动向导", U"啟動向導"},
    {Direction::GbToBig5, U"无缓冲模式", U"無緩衝模式"},
    {Direction::GbToBig5, U"此页面包含", U"此頁面包含"},
    {Direction::GbToBig5, U"必须发送", U"必須發送"},
    {Direction::GbToBig5, U"用于格式化", U"用於格式化"},
    {Direction::GbToBig5, U"取回文件夹", U"取回文件夾"},
    {Direction::GbToBig5, U"手机对准", U"手機對準"},
    {Direction::GbToBig5, U"干部干净", U"幹部乾淨"},
    {Direction::Big5ToGb, U"情有獨鍾重發", U"情有独钟重发"},
    {Direction::Big5ToGb, U"李澤鉅富", U"李泽钜富"},
    {Direction::Big5ToGb, U"甚鉅款", U"甚钜款"},
    {Direction::Big5ToGb, U"康乾了", U"康乾了"},
    {Direction::Big5ToGb, U"不斷發展", U"不断发展"},
    {Direction::Big5ToGb, U"體系結構", U"体系结构"},
    {Direction::Big5ToGb, U"這表明了", U"这表明了"},
    {Direction::Big5ToGb, U"二進制程序", U"二进制程序"},
    {Direction::Big5ToGb, U"修復上游", U"修复上游"},
    {Direction::Big5ToGb, U"電子表格", U"电子表格"},
    {Direction::Big5ToGb, U"裡面包括", U"里面包括"},
    {Direction::Big5ToGb, U"啟動向導", U"启动向导"},
    {Direction::Big5ToGb, U"乾淨的衣服", U"干净的衣服"},
    {Direction::Big5ToGb, U"乾隆皇帝", U"乾隆皇帝"},
};

constexpr Vocabulary Local = Vocabulary::Local;

// Sentences with the words of Taiwan and of the mainland, each expected as
// OpenCC's s2twp / tw2sp prints it: phrases of another length, words of one
// character (硅, 埠), and a word of the text that starts within a local word
// and keeps it (列表 in 下拉列表).
const PhraseCase LocalWordCases[] = {
    {Direction::GbToBig5, U"这个软件的用户数据保存在服务器上的文件里",
     U"這個軟體的使用者資料儲存在伺服器上的檔案裡", Local},
    {Direction::GbToBig5, U"默认字符串显示在屏幕的窗口中", U"預設字串顯示在螢幕的視窗中", Local},
    {Direction::GbToBig5, U"打开下拉列表", U"開啟下拉列表", Local},
    {Direction::GbToBig5, U"硅谷的闪存和内存", U"矽谷的快閃記憶體和記憶體", Local},
    {Direction::GbToBig5, U"用户名和密码", U"使用者名稱和密碼", Local},
    {Direction::GbToBig5, U"头发", U"頭髮", Local},
    {Direction::Big5ToGb, U"這個軟體的使用者資料儲存在伺服器上的檔案裡",
     U"这个软件的用户数据保存在服务器上的文件里", Local},
    {Direction::Big5ToGb, U"預設字串顯示在螢幕的視窗中", U"缺省字符串显示在屏幕的窗口中", Local},
    {Direction::Big5ToGb, U"矽谷的快閃記憶體和記憶體", U"硅谷的闪存和内存", Local},
    {Direction::Big5ToGb, U"連線到埠", U"连接到端口", Local},
    {Direction::Big5ToGb, U"網路上的程式碼", U"网络上的代码", Local},
    {Direction::Big5ToGb, U"頭髮", U"头发", Local},
};

std::string Describe(const PhraseCase& c) {
    std::string text = c.direction == Direction::GbToBig5 ? "GB to Big5:" : "Big5 to GB:";
    for (const char32_t ch : c.source) {
        char code[12];
        std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(ch));
        text += code;
    }
    return text;
}

// Alone, and inside a line after ASCII and before punctuation.
void ExpectConverts(const PhraseCase& c) {
    const TPhraseConverter& converter = Phrases(c.direction, c.vocabulary);
    const std::string source = Encoded(c.source, SourceCharmap(c.direction));
    const std::string expected = Encoded(c.expected, TargetCharmap(c.direction));
    EXPECT_EQ(converter.Convert(source), expected) << Describe(c);
    std::u32string inLine = U"a ";
    inLine += c.source;
    inLine += U"!";
    std::u32string expectedInLine = U"a ";
    expectedInLine += c.expected;
    expectedInLine += U"!";
    EXPECT_EQ(converter.Convert(Encoded(inLine, SourceCharmap(c.direction))),
              Encoded(expectedInLine, TargetCharmap(c.direction)))
        << Describe(c);
}

} // namespace

TEST(PhraseConverter, PhrasesGiveTheirCharactersInBothDirections) {
    for (const PhraseCase& c : PhraseCases)
        ExpectConverts(c);
}

TEST(PhraseConverter, WordsMeetWhereOpenCCSeesThemMeet) {
    for (const PhraseCase& c : WordBoundaryCases)
        ExpectConverts(c);
}

TEST(PhraseConverter, LocalWordsAsOpenCCWritesThem) {
    for (const PhraseCase& c : LocalWordCases)
        ExpectConverts(c);
    // The standard words stay without them.
    EXPECT_EQ(Phrases(Direction::GbToBig5).Convert(Encoded(U"用户的软件", Gb2312())),
              Encoded(U"用戶的軟件", Big5()));
    EXPECT_EQ(Phrases(Direction::Big5ToGb).Convert(Encoded(U"使用者的軟體", Big5())),
              Encoded(U"使用者的软体", Gb2312()));
}

TEST(PhraseConverter, ConvertTellsWhereTheLengthChanged) {
    // 用户 (4 bytes) gives 使用者 (6), 字符串 (6) gives 字串 (4).
    const std::string source = Encoded(U"a用户的字符串", Gb2312());
    std::size_t unmapped = 0;
    std::vector<TextResize> resized;
    EXPECT_EQ(Phrases(Direction::GbToBig5, Local).Convert(source, unmapped, resized),
              Encoded(U"a使用者的字串", Big5()));
    EXPECT_EQ(resized, (std::vector<TextResize>{{1, 4, 6}, {7, 6, 4}}));
    resized.clear();
    Phrases(Direction::GbToBig5).Convert(source, unmapped, resized);
    EXPECT_TRUE(resized.empty());
}

TEST(PhraseConverter, LocalWordsCutByPartBoundariesConvertAsInAWholeLine) {
    const std::string line = Encoded(U"x用户y字符串下拉列表闪存", Gb2312());
    const std::string expected = Encoded(U"x使用者y字串下拉列表快閃記憶體", Big5());
    const TPhraseConverter& converter = Phrases(Direction::GbToBig5, Local);
    std::size_t unmapped = 0;
    for (std::size_t cut = 0; cut <= line.size(); ++cut) {
        EXPECT_EQ(ConvertInParts(converter, line, {cut}, unmapped), expected) << "cut at " << cut;
        for (std::size_t second = cut; second <= line.size(); ++second)
            EXPECT_EQ(ConvertInParts(converter, line, {cut, second}, unmapped), expected)
                << "cuts at " << cut << ", " << second;
    }
    EXPECT_EQ(unmapped, 0U);
}

TEST(PhraseConverter, LinesWhoseTargetsOutgrowTheRoomWaitForMoreRoom) {
    // Each line grows by 2 bytes: with room for the lines alone, only as many
    // as the room holds once grown are converted, whole.
    const TPhraseConverter& converter = Phrases(Direction::GbToBig5, Local);
    const std::string line = Encoded(U"用户", Gb2312()) + "\r\n";
    const std::string converted = Encoded(U"使用者", Big5()) + "\r\n";
    const std::string lines = Repeated(line, 40);
    const LinesResult tight = ConvertLines(converter, lines, lines.size() + TPairTable::ExtraRoom);
    EXPECT_LT(tight.step.taken, lines.size());
    EXPECT_EQ(tight.step.taken % line.size(), 0U);
    EXPECT_EQ(tight.written, Repeated(converted, tight.step.taken / line.size()));
    const LinesResult ample =
        ConvertLines(converter, lines, 2 * lines.size() + TPairTable::ExtraRoom);
    EXPECT_EQ(ample.step.taken, lines.size());
    EXPECT_EQ(ample.written, Repeated(converted, 40));
    // Too little room for the lines themselves: nothing.
    EXPECT_EQ(ConvertLines(converter, lines, lines.size()).step.taken, 0U);
}

TEST(PhraseConverter, SingleCharactersTakeOpenCCsChoiceWhereNoPhraseDecides) {
    // Where the code table keeps 几, 台 and 干 (or Big5's 乾 and 菸), OpenCC's
    // s2tw / tw2s write 幾, 臺, 幹 (干, 烟); a phrase still decides.
    const PhraseCase cases[] = {
        {Direction::GbToBig5, U"这几行", U"這幾行"},
        {Direction::GbToBig5, U"几", U"幾"},
        {Direction::GbToBig5, U"茶几", U"茶几"},
        {Direction::GbToBig5, U"台", U"臺"},
        {Direction::GbToBig5, U"干什么", U"幹什麼"},
        {Direction::GbToBig5, U"若干", U"若干"},
        {Direction::Big5ToGb, U"乾", U"干"},
        {Direction::Big5ToGb, U"乾隆", U"乾隆"},
        {Direction::Big5ToGb, U"菸", U"烟"},
        {Direction::GbToBig5, U"几", U"幾", Local},
        {Direction::GbToBig5, U"茶几", U"茶几", Local},
        {Direction::Big5ToGb, U"乾", U"干", Local},
    };
    for (const PhraseCase& c : cases)
        ExpectConverts(c);
    // The code tables keep them.
    EXPECT_EQ(GbToBig5().Convert(Encoded(U"几台干", Gb2312())), Encoded(U"几台干", Big5()));
}

TEST(PhraseConverter, TheEuroSignGoesBothWaysWithTheFullTables) {
    // CP936's single byte 0x80 and CP950's A3E1, which the code tables give
    // a byte for a byte (0x80) and two spaces: by phrase the one gives the
    // other, said to change the length, however the line is cut.
    const std::string gb = "a\x80" + Encoded(U"头发", Gb2312()) + "\x80";
    const std::string big5 = "a\xA3\xE1" + Encoded(U"頭髮", Big5()) + "\xA3\xE1";
    const TGB2BIG fullGbToBig5;
    const TBIG2GB fullBig5ToGb;
    for (const Vocabulary vocabulary : {Vocabulary::Standard, Local}) {
        const TPhraseConverter toBig5(fullBig5ToGb, fullGbToBig5, Direction::GbToBig5, vocabulary);
        const TPhraseConverter toGb(fullBig5ToGb, fullGbToBig5, Direction::Big5ToGb, vocabulary);
        std::size_t unmapped = 0;
        std::vector<TextResize> resized;
        EXPECT_EQ(toBig5.Convert(gb, unmapped, resized), big5);
        EXPECT_EQ(resized, (std::vector<TextResize>{{1, 1, 2}, {6, 1, 2}}));
        resized.clear();
        EXPECT_EQ(toGb.Convert(big5, unmapped, resized), gb);
        EXPECT_EQ(resized, (std::vector<TextResize>{{1, 2, 1}, {7, 2, 1}}));
        EXPECT_EQ(unmapped, 0U);
        for (std::size_t cut = 0; cut <= big5.size(); ++cut) {
            EXPECT_EQ(ConvertInParts(toBig5, gb, {std::min(cut, gb.size())}, unmapped), big5);
            EXPECT_EQ(ConvertInParts(toGb, big5, {cut}, unmapped), gb);
        }
        EXPECT_EQ(unmapped, 0U);
        // GB2312 and Big5 alone have no euro sign: as the strict tables give it.
        EXPECT_EQ(Phrases(Direction::GbToBig5, vocabulary).Convert(gb),
                  "a\x80" + Encoded(U"頭髮", Big5()) + "\x80");
        EXPECT_EQ(Phrases(Direction::Big5ToGb, vocabulary).Convert(big5),
                  "a  " + Encoded(U"头发", Gb2312()) + "  ");
    }
}

TEST(PhraseConverter, LongestPhraseFromTheLeftWins) {
    // 头发 takes 发 before 发现 can, as OpenCC's own conversion does.
    EXPECT_EQ(Phrases(Direction::GbToBig5).Convert(Encoded(U"头发现在", Gb2312())),
              Encoded(U"頭髮現在", Big5()));
    EXPECT_EQ(Phrases(Direction::GbToBig5).Convert(Encoded(U"发现头发", Gb2312())),
              Encoded(U"發現頭髮", Big5()));
}

TEST(PhraseConverter, TextWithoutPhrasesConvertsAsTheTablesDo) {
    const std::string text = Encoded(U"Hello 机器 树 圣人\t", Gb2312()) + "\xA0\xFF\xA1";
    EXPECT_EQ(Phrases(Direction::GbToBig5).Convert(text), ByTables(Direction::GbToBig5, text));
    const std::string big5 = Encoded(U"一乙 樹 臺灣", Big5()) + "\xA4\x41\xB7\xF7\xF9";
    EXPECT_EQ(Phrases(Direction::Big5ToGb).Convert(big5), ByTables(Direction::Big5ToGb, big5));
    EXPECT_EQ(Phrases(Direction::GbToBig5).Convert(""), "");
}

TEST(PhraseConverter, PhraseCutByAPartBoundaryConvertsAsInAWholeLine) {
    const std::string line = Encoded(U"x头发y以后", Gb2312());
    const std::string expected = Encoded(U"x頭髮y以後", Big5());
    for (std::size_t cut = 0; cut <= line.size(); ++cut) {
        EXPECT_EQ(ConvertInParts(Direction::GbToBig5, line, {cut}), expected) << "cut at " << cut;
        for (std::size_t second = cut; second <= line.size(); ++second)
            EXPECT_EQ(ConvertInParts(Direction::GbToBig5, line, {cut, second}), expected)
                << "cuts at " << cut << ", " << second;
    }
}

TEST(PhraseConverter, PhraseCutByALineEndIsTwoLines) {
    TPhraseConverter& converter = Phrases(Direction::GbToBig5);
    // 头 | 发 as two lines: each character alone, 发 as the table has it.
    EXPECT_EQ(ConvertInParts(Direction::GbToBig5, Encoded(U"头", Gb2312()), {}) +
                  ConvertInParts(Direction::GbToBig5, Encoded(U"发", Gb2312()), {}),
              Encoded(U"頭發", Big5()));
    // Whatever ends the line.
    const std::string lines = Encoded(U"头\r\n发\n头\r发\r\n头发\r\n", Gb2312());
    const LinesResult result = ConvertLines(converter, lines, lines.size() + TPairTable::ExtraRoom);
    ASSERT_EQ(result.step.taken, lines.size());
    EXPECT_EQ(result.written, Encoded(U"頭\r\n發\n頭\r發\r\n頭髮\r\n", Big5()));
}

TEST(PhraseConverter, AnyCutsAndRunsOfLinesGiveTheWholeLineResult) {
    // Lines of phrases, local words that take more or fewer bytes than their
    // source, other hanzi, ASCII and stray bytes, converted whole, in random
    // parts, and as runs of CR LF lines.
    const std::u32string gbWords[] = {
        U"头发", U"以后", U"干净", U"几个", U"发现",     U"恢复",   U"机",   U"中华人民共和国",
        U"a",    U" ",    U"里",   U"体系", U"结构",     U"不断",   U"发展", U"里面包括",
        U"表明", U"了",   U"组合", U"中",   U"控制程序", U"系",     U"用户", U"字符串",
        U"软件", U"闪存", U"硅",   U"下拉", U"列表",     U"服务器", U"几",   U"茶几"};
    const std::u32string big5Words[] = {
        U"頭髮", U"以後",   U"乾淨", U"幾個",     U"著名",       U"名著",   U"乾隆",   U"中華民國",
        U"a",    U" ",      U"後",   U"情有獨鍾", U"重發",       U"李澤鉅", U"富",     U"康乾",
        U"了",   U"使用者", U"字串", U"軟體",     U"快閃記憶體", U"埠",     U"伺服器", U"乾"};
    const std::string strays[] = {"\x80", "\xA0", "\xA1", "\xFF", "\xB0\x20", "\x81\x40"};
    std::mt19937 random(15);
    for (int round = 0; round < 600; ++round) {
        const Direction direction = round % 2 == 0 ? Direction::GbToBig5 : Direction::Big5ToGb;
        const Vocabulary vocabulary = round % 4 < 2 ? Vocabulary::Standard : Vocabulary::Local;
        const TPhraseConverter& converter = Phrases(direction, vocabulary);
        std::string line;
        const int pieces = static_cast<int>(random() % 30);
        for (int i = 0; i < pieces; ++i) {
            if (random() % 5 == 0) {
                line += strays[random() % std::size(strays)];
                continue;
            }
            const std::u32string_view word = direction == Direction::GbToBig5
                                                 ? gbWords[random() % std::size(gbWords)]
                                                 : big5Words[random() % std::size(big5Words)];
            line += Encoded(word, SourceCharmap(direction));
        }
        // Characters that became two spaces are counted once, however the
        // line arrives.
        std::size_t unmapped = 0;
        const ByteString whole = converter.Convert(line, unmapped);
        std::vector<std::size_t> cuts;
        for (std::size_t at = 0; at < line.size(); at += 1 + random() % 12)
            cuts.push_back(at);
        std::size_t inParts = 0;
        EXPECT_EQ(ConvertInParts(converter, line, cuts, inParts), whole) << "round " << round;
        EXPECT_EQ(inParts, unmapped) << "round " << round;

        for (const LineEndStyle style : {LineEndStyle::AsRead, LineEndStyle::CrLf}) {
            const std::string lines = line + "\r\n" + line + "\r\n";
            const LinesResult result =
                ConvertLines(converter, lines, 3 * lines.size() + TPairTable::ExtraRoom, style);
            // What it leaves is whole lines, for the line-by-line path.
            const std::size_t linesTaken = result.step.taken / (line.size() + 2);
            EXPECT_EQ(result.step.taken, linesTaken * (line.size() + 2)) << "round " << round;
            EXPECT_EQ(result.written, Repeated(whole + "\r\n", linesTaken)) << "round " << round;
            EXPECT_EQ(result.unmapped, unmapped * linesTaken) << "round " << round;
        }
    }
}

TEST(PhraseConverter, APhraseGivesCharactersTheTableHasNoCounterpartFor) {
    // Big5 万俟 (a family name): the table has no counterpart for Big5's own
    // 万 (0xC945), the phrase has; what it puts right is not counted.
    const std::string source = "\xC9\x45\xAB\x53";
    std::size_t byTable = 0;
    EXPECT_EQ(Big5ToGb().Convert(source, byTable), "  \xD9\xB9");
    EXPECT_EQ(byTable, 1U);
    std::size_t whole = 0;
    std::size_t inParts = 0;
    EXPECT_EQ(Phrases(Direction::Big5ToGb).Convert(source, whole), "\xCD\xF2\xD9\xB9");
    EXPECT_EQ(ConvertInParts(Direction::Big5ToGb, source, {1, 3}, inParts), "\xCD\xF2\xD9\xB9");
    EXPECT_EQ(whole, 0U);
    EXPECT_EQ(inParts, 0U);
}

TEST(PhraseConverter, FourByteCodesKeepThePhrasesInTheirPlace) {
    // GB18030 한 (four bytes, no Big5 counterpart) before and after 头发: two
    // spaces for it, and the phrase where its source stands, however the
    // line is cut.
    const std::string source = "\x83\x36\x84\x33\xCD\xB7\xB7\xA2\x83\x36\x84\x33";
    const std::string expected = "  \xC0\x59\xBE\x76  ";
    const TGB2BIG gbToBig5;
    const TBIG2GB big5ToGb;
    const TPhraseConverter phrases(big5ToGb, gbToBig5, Direction::GbToBig5);
    std::size_t whole = 0;
    EXPECT_EQ(phrases.Convert(source, whole), expected);
    EXPECT_EQ(whole, 2U);
    for (std::size_t cut = 1; cut < source.size(); ++cut) {
        std::size_t inParts = 0;
        EXPECT_EQ(ConvertInParts(phrases, source, {cut}, inParts), expected) << cut;
        EXPECT_EQ(inParts, 2U) << cut;
    }
}

TEST(PhraseConverter, ACharacterNeitherTableNorPhraseCanGiveStaysCounted) {
    // 发憷: the phrase gives 發, but Big5 has no 憷, so it stays two spaces,
    // and is counted once, whole or in parts.
    const std::string source = Encoded(U"发憷", Gb2312());
    const std::string expected = Encoded(U"發", Big5()) + "  ";
    std::size_t whole = 0;
    EXPECT_EQ(Phrases(Direction::GbToBig5).Convert(source, whole), expected);
    EXPECT_EQ(whole, 1U);
    std::size_t inParts = 0;
    EXPECT_EQ(ConvertInParts(Direction::GbToBig5, source, {1, 3}, inParts), expected);
    EXPECT_EQ(inParts, 1U);
}

TEST(PhraseConverter, DamagedPhraseDataIsRefused) {
    const std::vector<unsigned char> tooShort(10, 0);
    EXPECT_THROW(TPhraseTable{tooShort}, Exception);
    // Header, a filter of 2^8 entries, the singles' bitmap and one single,
    // four slots.
    std::vector<unsigned char> data(24 + 32 + 64 + 8192 + 8 + 16 * 4, 0);
    data[0] = 4;
    data[4] = 2;
    data[12] = 8;
    data[16] = 1;
    EXPECT_NO_THROW(TPhraseTable{data});
    // A slot count that is no power of two.
    data[0] = 3;
    EXPECT_THROW(TPhraseTable{data}, Exception);
    data[0] = 4;
    // A filter larger than the data, or too small to be one.
    data[12] = 9;
    EXPECT_THROW(TPhraseTable{data}, Exception);
    data[12] = 7;
    EXPECT_THROW(TPhraseTable{data}, Exception);
    data[12] = 8;
    // More singles than the data holds.
    data[16] = 2;
    EXPECT_THROW(TPhraseTable{data}, Exception);
    data[16] = 1;
    // Phrases longer than a line's carry can hold.
    data[4] = 17;
    EXPECT_THROW(TPhraseTable{data}, Exception);
}
