/*
 * Checks the text converter against OpenCC-style expected output over every input and output
 * encoding that a direction allows. Expected text is written once in UTF-8 and re-encoded through
 * iconv. The helpers either build a fresh TUnicodeConverter over the program map for each call, or
 * feed one converter in pieces. When fed in pieces, one UnicodeCarry goes to every Convert call
 * and then to Finish. Further tests cover characters neither side maps, byte order marks,
 * four-byte GB18030 codes, and broken UTF-8, which is refused unless forced. They also check
 * agreement with the byte-code tables.
 */
#include "BIG2GB.h"
#include "GB2BIG.h"
#include "IconvText.h"
#include "TUnicodeConverter.h"
#include "TUnicodeMap.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Direction = ConversionDirection;
using Options = TUnicodeConverter::Setup;

// Gives the iconv name for each encoding: Big5 is encoded as CP950, and UTF-8 falls through to the
// name after the switch.
const char* IconvName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Gbk:
        return "GBK";
    case TextEncoding::Big5:
        return "CP950";
    case TextEncoding::Gb18030:
        return "GB18030";
    case TextEncoding::Utf8:
        break;
    }
    return "UTF-8";
}

// UTF-8 expectations pass through unchanged; the other encodings are made by iconv from the same
// UTF-8 text.
ByteString Encoded(const std::string& utf8, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? utf8 : IconvText(utf8, IconvName(encoding));
}

ByteString Convert(const Options& setup, std::string_view text, std::size_t& unmapped) {
    // A new converter for each call, so nothing carries over between conversions; the count of
    // unmapped characters comes back through `unmapped`.
    return TUnicodeConverter(TUnicodeMap::Program(), setup).ConvertAll(text, unmapped);
}

ByteString Convert(const Options& setup, std::string_view text) {
    std::size_t unmapped = 0;
    return Convert(setup, text, unmapped);
}

// The text handed over in pieces that end at `cuts`.
ByteString ConvertInPieces(const Options& setup, std::string_view text,
                           const std::vector<std::size_t>& cuts, std::size_t& unmapped) {
    // The converter is const and serves every piece; the same `carry` goes to each Convert and
    // then to Finish, so a sequence split across pieces can still be completed.
    const TUnicodeConverter converter(TUnicodeMap::Program(), setup);
    std::string out;
    UnicodeCarry carry;
    std::size_t start = 0;
    // There is one piece more than there are cuts. With cuts {3, 5} on 8 bytes, the pieces are
    // bytes 0–3, 3–5 and 5–8. Cuts must not decrease or pass the end, and equal cuts give an empty
    // piece.
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t end = i < cuts.size() ? cuts[i] : text.size();
        converter.Convert(text.substr(start, end - start), out, carry, unmapped);
        start = end;
    }
    converter.Finish(out, carry, unmapped);
    return out;
}

// One conversion: source and expected text, both in UTF-8, which each test re-encodes for every
// pair of encodings it tries.
struct Case {
    Direction direction;
    bool byPhrase;
    std::string from; // UTF-8
    std::string to;   // UTF-8
    Vocabulary vocabulary = Vocabulary::Standard;
};

// Written as OpenCC's s2tw and tw2s write them, and with the readers' words
// as its s2twp and tw2sp: phrases of another length, inner phrases, and
// single characters by OpenCC's choice.
const Case Cases[] = {
    {Direction::GbToBig5, false, "这里的头发", "這裡的頭發"},
    {Direction::GbToBig5, true, "这里的头发，发现了", "這裡的頭髮，發現了"},
    {Direction::GbToBig5, true, "干净的干部", "乾淨的幹部"},
    {Direction::GbToBig5, true, "体系结构", "體系結構"},
    {Direction::GbToBig5, true, "茶几上的几个", "茶几上的幾個"},
    {Direction::Big5ToGb, false, "這裡的頭髮", "这里的头发"},
    {Direction::Big5ToGb, true, "乾淨的乾隆", "干净的乾隆"},
    {Direction::GbToBig5, true, "这里的软件和主板，二进制", "這裡的軟體和主機板，二進位制",
     Vocabulary::Local},
    {Direction::Big5ToGb, true, "使用者的主機板壞了，串列埠和埠", "用户的主板坏了，串口和端口",
     Vocabulary::Local},
    {Direction::Big5ToGb, true, "使用者的主機板壞了，串列埠和埠", "使用者的主机板坏了，串列埠和埠"},
};

constexpr TextEncoding Encodings[] = {TextEncoding::Gbk, TextEncoding::Big5, TextEncoding::Gb18030,
                                      TextEncoding::Utf8};

// Whether an encoding may be the input (`input` true) or the output of a direction. For GbToBig5,
// Big5 as input gives gbSide true and is refused. As output, it gives gbSide false and is
// accepted. UTF-8 is allowed on either side.
bool OnSide(TextEncoding encoding, Direction direction, bool input) {
    const bool gbSide = (direction == Direction::GbToBig5) == input;
    if (encoding == TextEncoding::Utf8)
        return true;
    if (encoding == TextEncoding::Big5)
        return !gbSide;
    // GB18030 is read as GBK is.
    return gbSide;
}

// Each case runs for every encoding pair its direction allows, and none may leave a character
// unmapped.
TEST(UnicodeConverter, ConvertsBetweenEveryPairOfEncodingsAsOpenCCWrites) {
    for (const Case& c : Cases) {
        for (const TextEncoding from : Encodings) {
            for (const TextEncoding to : Encodings) {
                if (!OnSide(from, c.direction, true) || !OnSide(to, c.direction, false))
                    continue;
                const Options setup{c.direction, from, to, c.byPhrase, c.vocabulary};
                SCOPED_TRACE(c.from + " from " + IconvName(from) + " to " + IconvName(to));
                std::size_t unmapped = 0;
                EXPECT_EQ(Convert(setup, Encoded(c.from, from), unmapped), Encoded(c.to, to));
                EXPECT_EQ(unmapped, 0u);
            }
        }
    }
}

TEST(UnicodeConverter, KeepsWhatNeitherSideMapsInUtf8AndGb18030) {
    // An emoji, Hangul, a hanzi of extension B, a letter with an accent.
    const std::string kept = "\xF0\x9F\x98\x80 한국 \xF0\xA0\x80\x80 café\n";
    for (const Direction direction : {Direction::GbToBig5, Direction::Big5ToGb}) {
        for (const TextEncoding to : {TextEncoding::Utf8, TextEncoding::Gb18030}) {
            // GB18030 is an output only of Big5ToGb, so three of the four pairs run, each
            // expecting the text unchanged.
            if (!OnSide(to, direction, false))
                continue;
            std::size_t unmapped = 0;
            EXPECT_EQ(Convert({direction, TextEncoding::Utf8, to, true}, kept, unmapped),
                      Encoded(kept, to));
            EXPECT_EQ(unmapped, 0u);
        }
    }
    // Big5 holds none of them: two spaces each.
    std::size_t unmapped = 0;
    EXPECT_EQ(
        Convert({Direction::GbToBig5, TextEncoding::Utf8, TextEncoding::Big5}, kept, unmapped),
        std::string("  ") + " " + "    " + " " + "  " + " " + "caf" + "  " + "\n");
    // Five characters Big5 lacks each become two spaces: the emoji, the two Hangul, the extension
    // B hanzi, and the accented letter after "caf".
    EXPECT_EQ(unmapped, 5u);
}

TEST(UnicodeConverter, AByteOrderMarkStaysInUtf8AndGoesInBig5) {
    const std::string text = "\xEF\xBB\xBF头发\xEF\xBB\xBF\n";
    // From UTF-8 to UTF-8, both marks stay where they stand.
    EXPECT_EQ(Convert({Direction::GbToBig5, TextEncoding::Utf8, TextEncoding::Utf8}, text),
              "\xEF\xBB\xBF頭發\xEF\xBB\xBF\n");
    // Only the first: one inside the text is a character Big5 lacks.
    std::size_t unmapped = 0;
    EXPECT_EQ(
        Convert({Direction::GbToBig5, TextEncoding::Utf8, TextEncoding::Big5}, text, unmapped),
        IconvText("頭發", "CP950") + "  \n");
    // The leading mark is dropped from the Big5 output; the inner one is the single unmapped
    // character and becomes two spaces before the line end.
    EXPECT_EQ(unmapped, 1u);
}

TEST(UnicodeConverter, Gb18030ReadsFourByteCodesAndWritesThemBack) {
    const std::string text = "\xF0\xA0\x80\x80€ ä 㐀 \xF0\x9F\x98\x80\n";
    const ByteString gb18030 = IconvText(text, "GB18030");
    // Input declared as Gbk still reads the GB18030 bytes, four-byte codes included, back to the
    // exact UTF-8; the reverse must match iconv's GB18030 bytes.
    EXPECT_EQ(Convert({Direction::GbToBig5, TextEncoding::Gbk, TextEncoding::Utf8}, gb18030), text);
    EXPECT_EQ(Convert({Direction::Big5ToGb, TextEncoding::Utf8, TextEncoding::Gb18030}, text),
              gb18030);
}

// A broken UTF-8 input, its expected output when forced, and the byte offset the unforced
// conversion must report.
struct Broken {
    std::string text;
    std::string forced; // with U+FFFD for each maximal broken part
    std::uint64_t offset;
};

// Each maximal part of a broken sequence is one U+FFFD, as Unicode
// recommends and Python's decoder with errors="replace" reads it.
const Broken BrokenUtf8[] = {
    {"a\xC3", "a\xEF\xBF\xBD", 1},
    {"\xE4\xB8"
     "a",
     "\xEF\xBF\xBD"
     "a",
     0},
    {"ab\xF0\x80", "ab\xEF\xBF\xBD\xEF\xBF\xBD", 2},
    {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 0},
    {"x\xF4\x90\x80\x80", "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 1},
    {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", 0},
    {"\xFF"
     "a",
     "\xEF\xBF\xBD"
     "a",
     0},
    {"\xE6\x97\xA5\xE6\x97", "\xE6\x97\xA5\xEF\xBF\xBD", 3},
};

TEST(UnicodeConverter, RefusesBrokenUtf8UnlessForcedThenWritesReplacementCharacters) {
    for (const Broken& broken : BrokenUtf8) {
        SCOPED_TRACE(broken.text);
        const Options setup{Direction::GbToBig5, TextEncoding::Utf8, TextEncoding::Utf8};
        try {
            Convert(setup, broken.text);
            ADD_FAILURE() << "not refused";
        } catch (const EInvalidUtf8& e) {
            // The offset is where the first broken part starts: 1 in the first entry, just after
            // the "a".
            EXPECT_EQ(e.Offset(), broken.offset);
        }
        Options forced = setup;
        forced.force = true;
        EXPECT_EQ(Convert(forced, broken.text), broken.forced);
        // Into Big5, each is two spaces.
        forced.to = TextEncoding::Big5;
        std::size_t unmapped = 0;
        const ByteString big5 = Convert(forced, broken.text, unmapped);
        EXPECT_NE(unmapped, 0u);
        // The replacement character's UTF-8 form must not leak into Big5 output; its first byte is
        // searched for.
        EXPECT_EQ(big5.find('\xEF'), ByteString::npos);
    }
}

// Text of every kind of character and line end, cut at every byte.
TEST(UnicodeConverter, ConvertsTheSameInPiecesCutAnywhere) {
    // Big5 holds no emoji and no hanzi of extension B.
    const std::string big5Text = "頭髮\r\n發現了體系結構 € 乾隆\r發展\n乾淨的幹部\r\r\n這幾個"
                                 "使用者的主機板，串列埠和埠";
    // The GB-side text keeps an emoji and an extension B hanzi, which the Big5 source cannot hold.
    // Its line ends \r\n, \r and \r\r\n can be cut between their bytes.
    const std::string text =
        "头发\r\n发现了体系结构 \xF0\x9F\x98\x80 € 乾隆\r发展\n干净的干部\r\r\n"
        "\xF0\xA0\x80\x80𠀀这几个软件和主板，二进制";
    for (const Direction direction : {Direction::GbToBig5, Direction::Big5ToGb}) {
        for (const TextEncoding from : Encodings) {
            for (const TextEncoding to : Encodings) {
                if (!OnSide(from, direction, true) || !OnSide(to, direction, false))
                    continue;
                for (const Vocabulary vocabulary : {Vocabulary::Standard, Vocabulary::Local}) {
                    // Standard vocabulary runs with line ends as read, and Local with CrLf, so
                    // line-end handling is also checked against every cut.
                    const LineEndStyle style = vocabulary == Vocabulary::Standard
                                                   ? LineEndStyle::AsRead
                                                   : LineEndStyle::CrLf;
                    const Options setup{direction, from, to, true, vocabulary, true, style};
                    // GB text as GB18030, which GBK is read as.
                    const ByteString source = from == TextEncoding::Utf8 ? text
                                              : from == TextEncoding::Big5
                                                  ? IconvText(big5Text, "CP950")
                                                  : IconvText(text, "GB18030");
                    std::size_t wholeUnmapped = 0;
                    // Converted once in one piece as the reference for every cut.
                    const ByteString whole = Convert(setup, source, wholeUnmapped);
                    for (std::size_t cut = 0; cut <= source.size(); ++cut) {
                        for (std::size_t second = cut; second <= source.size();
                             second += std::max<std::size_t>(1, source.size() / 7)) {
                            std::size_t unmapped = 0;
                            ASSERT_EQ(ConvertInPieces(setup, source, {cut, second}, unmapped),
                                      whole)
                                << IconvName(from) << " to " << IconvName(to) << " cut at " << cut
                                << " and " << second;
                            // The unmapped count must not depend on where the text is cut either.
                            ASSERT_EQ(unmapped, wholeUnmapped);
                        }
                    }
                }
            }
        }
    }
}

TEST(UnicodeConverter, BrokenSequencesCutAnywhereReadAsWhole) {
    // A fixed seed makes the 2000 rounds the same on every run.
    std::mt19937 random(32);
    const std::string bytes = "\xE4\xB8\xAD\xF0\x9F\x98\x80\xC3\xA9"
                              "a\r\n\x80\xBF\xC0\xED\xA0\xF4";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int i = 0; i < 12; ++i)
            text += bytes[random() % bytes.size()];
        const Options setup{Direction::GbToBig5,  TextEncoding::Utf8,
                            TextEncoding::Utf8,   true,
                            Vocabulary::Standard, true};
        const ByteString whole = Convert(setup, text);
        std::vector<std::size_t> cuts;
        // Cuts start at 0, which gives an empty first piece, and advance 1 to 3 bytes; the piece
        // after the last cut runs to the end.
        for (std::size_t at = 0; at <= text.size(); at += 1 + random() % 3)
            cuts.push_back(at);
        std::size_t unmapped = 0;
        ASSERT_EQ(ConvertInPieces(setup, text, cuts, unmapped), whole);
    }
}

} // namespace

namespace {

// Every pair of bytes from `leads` and trail bytes 0x40 on, one after another
// with a space between.
ByteString EveryPair(unsigned firstLead, unsigned lastLead) {
    ByteString text;
    // Trail bytes 0x40 to 0xFE are 191 per lead, so leads 0x81 to 0xFE give 126 × 191 = 24066
    // pairs, 72198 bytes with the spaces.
    for (unsigned lead = firstLead; lead <= lastLead; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            text += static_cast<char>(lead);
            text += static_cast<char>(trail);
            text += ' ';
        }
    }
    return text;
}

// The hanzi among the pairs of `converted`: its characters, the space after
// each, where the code tables' output has a Big5 or GBK hanzi code.
bool IsHanziCode(unsigned char lead, bool big5) {
    // Only the lead byte is tested, with separate ranges for Big5 and for GBK output.
    return big5 ? (lead >= 0xA4 && lead <= 0xC6) || (lead >= 0xC9 && lead <= 0xF9)
                : lead >= 0xB0 && lead <= 0xF7;
}

} // namespace

// Through code points, GBK to Big5 and Big5 to GBK give every hanzi the code
// tables give, so that text converts alike whether it comes as GBK or Big5
// or as UTF-8.
TEST(UnicodeConverter, GivesTheCodeTablesHanzi) {
    // Shadows the Direction alias within this test, pairing a direction with its input and output
    // encodings.
    struct Direction {
        ConversionDirection direction;
        TextEncoding from;
        TextEncoding to;
    };
    for (const Direction d :
         {Direction{ConversionDirection::GbToBig5, TextEncoding::Gbk, TextEncoding::Big5},
          Direction{ConversionDirection::Big5ToGb, TextEncoding::Big5, TextEncoding::Gbk}}) {
        const ByteString text = EveryPair(0x81, 0xFE);
        const ByteString byTables = d.direction == ConversionDirection::GbToBig5
                                        ? TGB2BIG().Convert(text)
                                        : TBIG2GB().Convert(text);
        const ByteString byCodePoints = Convert({d.direction, d.from, d.to}, text);
        // Equal sizes let both outputs be read with the same three-byte step, pair n at byte 3n.
        ASSERT_EQ(byTables.size(), byCodePoints.size());
        std::size_t hanzi = 0;
        for (std::size_t at = 0; at + 1 < byTables.size(); at += 3) {
            const auto lead = static_cast<unsigned char>(byTables[at]);
            // Only pairs the tables turn into a hanzi code are compared; other output may differ.
            if (!IsHanziCode(lead, d.to == TextEncoding::Big5))
                continue;
            ++hanzi;
            EXPECT_EQ(byCodePoints.substr(at, 2), byTables.substr(at, 2))
                << "the pair at " << at / 3 << " of "
                << (d.to == TextEncoding::Big5 ? "GBK" : "Big5");
        }
        // More than 10000 compared pairs keeps the test from passing on just a few.
        EXPECT_GT(hanzi, 10000u);
    }
}
