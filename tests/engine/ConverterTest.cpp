/*
 * Checks both byte converters, Big5 to GB2312 and back, by the bytes they give. The Converters
 * fixture builds each converter on its strict tables, and FullConverters on the default ones,
 * which also read GBK, GB18030 four-byte codes, CP950 and HKSCS. Whole-line Convert is the
 * reference that the streaming paths must match. One such path calls ConvertPart on consecutive
 * parts with one shared PendingLead and unmapped counter, then FinishLine. The other calls
 * ConvertText over buffer fills, which hands back any bytes it did not take.
 */
#include "BIG2GB.h"
#include "Charmap.h"
#include "ConversionDirection.h"
#include "GB2BIG.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

using Direction = ConversionDirection;

class Converters : public testing::Test {
  protected:
    // Picks the converter by direction, so one table of cases can hold rows for both ways.
    ByteString Convert(Direction direction, const ByteString& source) {
        return direction == Direction::Big5ToGb ? FBig2Gb.Convert(source) : FGb2Big.Convert(source);
    }

    // Converts `line` handed over in the parts [0, first), [first, second), [second, end).
    ByteString ConvertInParts(Direction direction, const ByteString& line, std::size_t first,
                              std::size_t second) {
        const std::string_view whole(line);
        std::string out;
        // One PendingLead is shared by all three calls. A lead byte that ends one part waits in it
        // for the next part's first byte, so a pair cut at `first` or `second` converts as if
        // whole.
        PendingLead pending;
        // Collects the count of characters turned into two spaces; these tests compare bytes only,
        // so the count is dropped.
        std::size_t unmapped = 0;
        // Example: with a 5-byte line, first 2 and second 2, the parts are [0,2), an empty [2,2)
        // and [2,5). Empty parts must therefore pass through harmlessly. Callers keep first <=
        // second so the middle length never wraps.
        const std::string_view parts[] = {
            whole.substr(0, first), whole.substr(first, second - first), whole.substr(second)};
        for (const std::string_view part : parts) {
            if (direction == Direction::Big5ToGb)
                FBig2Gb.ConvertPart(part, out, pending, unmapped);
            else
                FGb2Big.ConvertPart(part, out, pending, unmapped);
        }
        // Without this call the output would lack whatever Convert writes for a lead byte still
        // pending at the line's end.
        if (direction == Direction::Big5ToGb)
            FBig2Gb.FinishLine(out, pending, unmapped);
        else
            FGb2Big.FinishLine(out, pending, unmapped);
        return out;
    }

    // On these strict tables, characters of GBK, CP950 and HKSCS have no entry and come out as two
    // spaces, as the EdgeCases rows show.
    TBIG2GB FBig2Gb{CodeTables::Strict};
    TGB2BIG FGb2Big{CodeTables::Strict};
};

// Every byte value from first through last inclusive, in order. An unsigned b lets last be 0xFF
// and the loop still ends, since b reaches 0x100.
std::string Bytes(unsigned first, unsigned last) {
    std::string bytes;
    for (unsigned b = first; b <= last; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

// One row of a table-driven test. `what` labels a failing row, since every row goes through the
// same EXPECT.
struct Case {
    Direction direction;
    ByteString source;
    ByteString expected;
    const char* what;
};

// Names the converter class in failure messages.
const char* Name(Direction direction) {
    return direction == Direction::Big5ToGb ? "TBIG2GB" : "TGB2BIG";
}

} // namespace

// Rows whose two sides are the same characters (茶几, 干部, 第三) check that such text is kept as it
// stands rather than swapped for another form. Rows are written as characters and turned into
// Gb2312 or Big5 bytes by Encoded.
TEST_F(Converters, OrdinaryTextTakesTheFormsItMeans) {
    const struct {
        std::u32string_view simplified;
        std::u32string_view traditional;
    } gbToBig5[] = {
        {U"以后", U"以後"}, {U"关于", U"關於"}, {U"这里", U"這裡"}, {U"云计算", U"雲計算"},
        {U"标准", U"標準"}, {U"挂", U"掛"},     {U"规范", U"規範"}, {U"其余", U"其餘"},
        {U"采用", U"採用"}, {U"窗帘", U"窗簾"}, {U"愿意", U"願意"}, {U"推荐", U"推薦"},
        {U"圣经", U"聖經"}, {U"机器", U"機器"}, {U"听", U"聽"},     {U"树", U"樹"},
        {U"茶几", U"茶几"}, {U"台湾", U"台灣"}, {U"干部", U"干部"}, {U"第三", U"第三"},
        {U"叁", U"三"},     {U"碱", U"鹼"},     {U"着", U"著"},
    };
    for (const auto& c : gbToBig5)
        EXPECT_EQ(FGb2Big.Convert(Encoded(c.simplified, Gb2312())), Encoded(c.traditional, Big5()))
            << Encoded(c.simplified, Gb2312());

    // In this direction several traditional spellings fold into one simplified form: both 這裡 and
    // 這裏 give 这里.
    const struct {
        std::u32string_view traditional;
        std::u32string_view simplified;
    } big5ToGb[] = {
        {U"以後", U"以后"}, {U"關於", U"关于"}, {U"這裡", U"这里"}, {U"這裏", U"这里"},
        {U"第三", U"第三"}, {U"鹼", U"碱"},     {U"標準", U"标准"}, {U"准許", U"准许"},
        {U"里程", U"里程"}, {U"其餘", U"其余"}, {U"臺灣", U"台湾"}, {U"幾個", U"几个"},
        {U"幹部", U"干部"}, {U"樹", U"树"},     {U"看著", U"看着"}, {U"特徵", U"特征"},
    };
    for (const auto& c : big5ToGb)
        EXPECT_EQ(FBig2Gb.Convert(Encoded(c.traditional, Big5())), Encoded(c.simplified, Gb2312()))
            << Encoded(c.traditional, Big5());
}

TEST_F(Converters, EdgeCases) {
    // Holds TAB, CR and LF besides printable ASCII, so control bytes below 0x81 are shown to pass
    // unchanged too.
    const std::string ascii = "Hello, World! 0-9 ~\t\r\n";
    // Traces of two rows. In "\xA1\x3F", 0x3F is below 0x40, so 0xA1 leads no pair: it becomes two
    // spaces and '?' passes, giving "  ?". In "\xA4\x41", 0x41 ('A') is at least 0x40, so it is
    // taken as the trail and the pair gives 乙.
    const Case cases[] = {
        {Direction::Big5ToGb, "", "", "empty"},
        {Direction::GbToBig5, "", "", "empty"},
        {Direction::Big5ToGb, ascii, ascii, "ASCII unchanged"},
        {Direction::GbToBig5, ascii, ascii, "ASCII unchanged"},
        {Direction::Big5ToGb, Bytes(0x80, 0x80), Bytes(0x80, 0x80), "0x80 unchanged"},
        {Direction::GbToBig5, "\x85 \xA0\r", "\x85 \xA0\r", "0x81..0xA0 leading no pair"},
        {Direction::Big5ToGb, "\xA4\x40", "\xD2\xBB", "一"},
        {Direction::GbToBig5, "\xCA\xA5", "\xB8\x74", "圣 -> 聖"},
        {Direction::Big5ToGb, "\xB7\xF7", "  ", "痳 has no counterpart"},
        {Direction::Big5ToGb, "\xA4\x41", "\xD2\xD2", "乙: an ASCII trail byte is consumed"},
        {Direction::Big5ToGb,
         "A\xA4\x41"
         "B",
         "A\xD2\xD2"
         "B",
         "乙 between letters"},
        {Direction::Big5ToGb, "\xA4\n", "  \n", "a lead byte leaves an LF alone"},
        {Direction::Big5ToGb, "\xA4 \xA4\x40", "   \xD2\xBB", "and a space"},
        {Direction::Big5ToGb, "\xA4\x40\r\n", "\xD2\xBB\r\n", "CR LF after a pair pass"},
        {Direction::Big5ToGb, "\xA4\x40\xA4", "\xD2\xBB  ", "final lead byte"},
        {Direction::GbToBig5, "\xCA\xA5\xCA", "\xB8\x74  ", "final lead byte"},
        {Direction::Big5ToGb, "\xA0", "\xA0", "single byte 0xA0"},
        {Direction::GbToBig5, "\xA0", "\xA0", "single byte 0xA0"},
        {Direction::Big5ToGb, "\xA1", "  ", "single byte 0xA1"},
        {Direction::GbToBig5, "\xA1", "  ", "single byte 0xA1"},
        {Direction::Big5ToGb, "\xA4\x40\xFA\x40", "\xD2\xBB  ", "outside, after a pair"},
        {Direction::GbToBig5, "\xCA\xA5\xA1\x40", "\xB8\x74  ", "outside, after a pair"},
        {Direction::Big5ToGb, "\xA1\x3F", "  ?", "no pair below 0x40"},
        {Direction::Big5ToGb, "\xF9\xFF", "  ", "one above the last code"},
        {Direction::GbToBig5, "\xFF\xFF", "  ", "one above the last code"},
        // Characters of GBK, CP950 and Big5-HKSCS that the tables lack.
        {Direction::GbToBig5,
         "a\x81\x40"
         "b\xCA\xA5",
         "a  b\xB8\x74", "GBK 丂 (lead 0x81)"},
        {Direction::GbToBig5, "\x95\x7D\r\n", "  \r\n", "GBK lead with an ASCII trail"},
        {Direction::GbToBig5, "\xAA\xA1x", "  x", "GBK area 0xAAA1 (user-defined)"},
        {Direction::Big5ToGb, "\x88\x40 \xA4\x40", "   \xD2\xBB", "HKSCS lead 0x88"},
        {Direction::Big5ToGb, "\xFA\x40\xA4\x40", "  \xD2\xBB", "user-defined lead 0xFA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Convert(c.direction, c.source), c.expected)
            << Name(c.direction) << ": " << c.what;
}

// Spaces typed in the text count for nothing; only substitutions do. In the fourth row, 〖 and GBK
// 0x8140 lack entries, and the two lone 0xA1 leads (before a space and at the end) give two spaces
// each: 4 in all.
TEST_F(Converters, UnmappedCountsEveryCharacterThatBecameTwoSpaces) {
    const struct {
        Direction direction;
        ByteString source;
        std::size_t unmapped;
    } cases[] = {
        {Direction::Big5ToGb, "\xA4\x40 plain \xA4\x41", 0},
        {Direction::Big5ToGb, "  two spaces typed  ", 0},
        {Direction::Big5ToGb, "\xB7\xF7\xB7\xF7", 2},          // 痳 twice
        {Direction::GbToBig5, "\xA1\xBC\x81\x40\xA1 \xA1", 4}, // 〖, GBK, two lone leads
        {Direction::Big5ToGb, "\x85 \xA0\r", 0},               // bytes of their own
    };
    for (const auto& c : cases) {
        // Starts from zero for each row; the overload with a counter reports through it, and its
        // returned bytes are ignored here.
        std::size_t unmapped = 0;
        if (c.direction == Direction::Big5ToGb)
            FBig2Gb.Convert(c.source, unmapped);
        else
            FGb2Big.Convert(c.source, unmapped);
        EXPECT_EQ(unmapped, c.unmapped) << Name(c.direction) << ": " << c.source;
    }
}

TEST_F(Converters, FinalLeadByteGivesSpaces) {
    // Each byte from 0xA1 to 0xFF alone is a final lead byte and must give two spaces in both
    // directions.
    for (unsigned lead = 0xA1; lead <= 0xFF; ++lead) {
        EXPECT_EQ(FBig2Gb.Convert(std::string(1, static_cast<char>(lead))), "  ") << lead;
        EXPECT_EQ(FGb2Big.Convert(std::string(1, static_cast<char>(lead))), "  ") << lead;
    }
}

// Runs all 65536 two-byte inputs in both directions. ASSERT stops at the first failure instead of
// flooding the log.
TEST_F(Converters, EveryPairGivesTwoBytesAndEverySingleByteOne) {
    for (const Direction direction : {Direction::Big5ToGb, Direction::GbToBig5}) {
        for (unsigned code = 0; code <= 0xFFFF; ++code) {
            const unsigned lead = code >> 8;
            const unsigned trail = code & 0xFF;
            const ByteString source{static_cast<char>(lead), static_cast<char>(trail)};
            ByteString result;
            ASSERT_NO_THROW(result = Convert(direction, source)) << Name(direction) << code;
            // A pair always gives two bytes: its entry or two spaces. Otherwise each byte stands
            // alone. Example: lead 0xB0 with trail 0x20 gives two spaces plus the space, 3 bytes.
            // Lead 0x41 with trail 0xC0 gives 'A' plus two spaces for the final lead, also 3. Lead
            // 0x90 with trail 0x30 gives 2.
            const bool pair = lead >= 0x81 && trail >= 0x40;
            // Otherwise two bytes on their own: each passes, or from 0xA1 on
            // gives two spaces.
            const std::size_t size = pair ? 2 : (lead >= 0xA1 ? 2 : 1) + (trail >= 0xA1 ? 2 : 1);
            ASSERT_EQ(result.size(), size) << Name(direction) << " " << code;
            // A zero byte only where the source has one: no entry holds one.
            ASSERT_EQ(std::count(result.begin(), result.end(), '\0'),
                      std::count(source.begin(), source.end(), '\0'))
                << code;
            // A lead below 0xA1 that starts no pair must pass unchanged as the first output byte.
            if (!pair && lead < 0xA1) {
                ASSERT_EQ(result[0], source[0]) << code;
            }
        }
    }
}

// Tries every split with first <= second, including empty parts and cuts inside a pair. For n
// source bytes that is (n+1)(n+2)/2 splits: the 12-byte Big5 line gives 91.
TEST_F(Converters, LineInPartsGivesTheSameBytesAsTheWholeLine) {
    // The expected field stays empty, because each line's whole conversion is the reference.
    const Case lines[] = {
        // A 一 b 乙 痳 臺, then a final lead byte.
        {Direction::Big5ToGb,
         "A\xA4\x40"
         " b\xA4\x41\xB7\xF7\xBB\x4F\xA4",
         "", "Big5 line"},
        // x 圣 机 y 听, then a final lead byte.
        {Direction::GbToBig5,
         "x\xCA\xA5\xBB\xFA"
         "y\xCC\xFD\xB0",
         "", "GB2312 line"},
    };
    for (const Case& line : lines) {
        const ByteString whole = Convert(line.direction, line.source);
        const std::size_t n = line.source.size();
        for (std::size_t first = 0; first <= n; ++first)
            for (std::size_t second = first; second <= n; ++second)
                EXPECT_EQ(ConvertInParts(line.direction, line.source, first, second), whole)
                    << line.what << " split at " << first << " and " << second;
    }
}

namespace {

// The converters as the program uses them: GBK, GB18030's four-byte codes,
// CP950 and HKSCS read, every character kept that the output holds.
class FullConverters : public testing::Test {
  protected:
    // Default-constructed converters, on the tables that also read GBK, GB18030 four-byte codes,
    // CP950 and HKSCS.
    TBIG2GB FBig2Gb;
    TGB2BIG FGb2Big;
};

// Adds the expected count of characters that became two spaces to each row.
struct FullCase {
    Direction direction;
    ByteString source;
    ByteString expected;
    std::size_t unmapped;
    const char* what;
};

// Bytes as Python's codecs gbk, gb18030, cp950 and big5hkscs write them.
const FullCase FullCases[] = {
    {Direction::GbToBig5, "\xF3\x77", "\xC5\xE9", 0, "GBK 體 stays 體"},
    {Direction::GbToBig5, "\xCD\xB7\xB7\xA2", "\xC0\x59\xB5\x6F", 0, "头发: today's 頭發"},
    {Direction::GbToBig5, "\x81\x36\xA6\x34", "\xA1\x45", 0, "GB18030 ‧ (four bytes)"},
    {Direction::GbToBig5, "\x83\x36\x84\x33", "  ", 1, "GB18030 한: Big5 lacks it"},
    {Direction::GbToBig5, "a\x83\x36\x84\x33z", "a  z", 1, "no stray digits"},
    {Direction::GbToBig5, "\x81\x30z", "\x81\x30z", 0, "no four-byte sequence: as before"},
    {Direction::GbToBig5, "\xB0\x30\xB0\x41", "  0\xC0\xF7", 1, "lone lead before a digit; GBK 癆"},
    {Direction::GbToBig5, "\x86\xFE", "  ", 1, "GBK 嘅: Big5 as CP950 lacks it"},
    {Direction::Big5ToGb, "\xF9\xDA\xF9\xDB", "\xBA\xE3\xBB\x92", 0, "CP950 恒 粧"},
    {Direction::Big5ToGb, "\x9D\xEF", "\x86\xFE", 0, "HKSCS 嘅"},
    {Direction::Big5ToGb, "\x89\x60\x89\x59", "\xCD\xB7\xB7\xA2", 0, "HKSCS 头发"},
    {Direction::Big5ToGb, "\xC5\xE9", "\xCC\xE5", 0, "體 -> 体"},
    {Direction::Big5ToGb, "\xFA\x40", "  ", 1, "user-defined area"},
};

} // namespace

TEST_F(FullConverters, EveryCharacterTheOutputHoldsIsKept) {
    for (const FullCase& c : FullCases) {
        std::size_t unmapped = 0;
        const bool toGb = c.direction == Direction::Big5ToGb;
        EXPECT_EQ(toGb ? FBig2Gb.Convert(c.source, unmapped) : FGb2Big.Convert(c.source, unmapped),
                  c.expected)
            << c.what;
        EXPECT_EQ(unmapped, c.unmapped) << c.what;
    }
}

// GB18030 four-byte sequences cut anywhere by the ends of parts, a lone lead
// byte before a digit and a sequence cut off by the line's end.
TEST_F(FullConverters, FourByteSequencesCutAtPartEndsConvertAsWhole) {
    const ByteString line = "a\x83\x36\x84\x33\x81\x36\xA6\x34\xB0\xA1\x81\x30z\xCD\xB7"
                            "\x81\x36\xA6\x34\x81\x36\xA6";
    // 한 -> spaces, ‧ -> A145, 啊, 0x81 '0' pass, 头 -> 頭, ‧, then a cut
    // sequence: 0x81 and '6' pass, 0xA6 leads nothing.
    const ByteString expected = "a  \xA1\x45\xB0\xDA\x81\x30z\xC0\x59\xA1\x45\x81\x36  ";
    EXPECT_EQ(FGb2Big.Convert(line), expected);
    // Cuts also fall after the first, second or third byte of a four-byte sequence. Those bytes
    // must then wait in the pending state until the rest arrives.
    for (std::size_t first = 0; first <= line.size(); ++first) {
        for (std::size_t second = first; second <= line.size(); ++second) {
            const std::string_view whole(line);
            std::string out;
            PendingLead pending;
            std::size_t unmapped = 0;
            FGb2Big.ConvertPart(whole.substr(0, first), out, pending, unmapped);
            FGb2Big.ConvertPart(whole.substr(first, second - first), out, pending, unmapped);
            FGb2Big.ConvertPart(whole.substr(second), out, pending, unmapped);
            // Resolves the sequence cut off by the line's end: "\x81\x36\xA6" gives 0x81 and '6'
            // passing, then two spaces for 0xA6.
            FGb2Big.FinishLine(out, pending, unmapped);
            ASSERT_EQ(out, expected) << "parts end at " << first << " and " << second;
        }
    }
}

// File conversion's loop: the text arrives in fills of every size, a
// sequence's first bytes waiting for the next fill.
TEST_F(FullConverters, FourByteSequencesCutAtBufferEndsConvertAsWhole) {
    const ByteString text = "\x83\x36\x84\x33\r\n\xB0\xA1\x81\x36\xA6\x34\r\x81\x30\r\n"
                            "\x81\x36\xA6\x34\x81\x36\xA6\r\n";
    // Line ends as read, or each one as CR LF.
    const ByteString asRead = "  \r\n\xB0\xDA\xA1\x45\r\x81\x30\r\n\xA1\x45\x81\x36  \r\n";
    // Differs from asRead only where the lone CR after ‧ becomes CR LF.
    const ByteString asCrLf = "  \r\n\xB0\xDA\xA1\x45\r\n\x81\x30\r\n\xA1\x45\x81\x36  \r\n";
    for (const LineEndStyle style : {LineEndStyle::AsRead, LineEndStyle::CrLf})
        for (std::size_t fill = 1; fill <= text.size(); ++fill) {
            const ByteString& expected = style == LineEndStyle::CrLf ? asCrLf : asRead;
            std::string out;
            PendingLead pending;
            std::size_t unmapped = 0;
            std::size_t done = 0;
            // Holds what ConvertText did not take from the last fill; the assert below limits it
            // to at most one byte, a CR.
            std::string carried; // a CR that ended a fill
            // Keeps looping while a CR is carried, even after all of the text has arrived.
            while (done < text.size() || !carried.empty()) {
                // A carried CR goes in front of the next fill, as in the reader's buffer.
                const std::string buffered = carried + text.substr(done, fill);
                done = std::min(text.size(), done + fill);
                // The Overread bytes after the part are there only to be read. The part passed on
                // names just the buffered bytes as text.
                std::string padded = buffered + std::string(TPairTable::Overread, '\0');
                // The room given is TextRoom plus 4 bytes per source byte; only step.written bytes
                // of it are appended.
                std::string target(TPairTable::TextRoom + 4 * buffered.size(), '\0');
                const TextStep step =
                    FGb2Big.ConvertText(PaddedPart{{padded.data(), buffered.size()}}, target.data(),
                                        target.size(), pending, style);
                out.append(target, 0, step.written);
                // A CR at the end of a fill may be a lone line end or the start of CR LF.
                // ConvertText cannot tell yet, so it leaves the CR to be read again with the next
                // fill.
                carried = buffered.substr(step.taken);
                // At the text's end no LF can follow, so the carried CR is a line end on its own.
                // The test writes it in the chosen style, as the reader does.
                if (done == text.size() && carried == "\r") {
                    out += style == LineEndStyle::CrLf ? "\r\n" : "\r";
                    carried.clear();
                }
                // More than one byte left behind would mean ConvertText stopped short of a fill's
                // end for some reason other than a trailing CR.
                ASSERT_TRUE(carried.size() <= 1) << "fill " << fill;
            }
            // Writes whatever a lead or sequence still pending at the end of the text gives.
            FGb2Big.FinishLine(out, pending, unmapped);
            EXPECT_EQ(out, expected) << "fills of " << fill
                                     << (style == LineEndStyle::CrLf ? ", as CR LF" : ", as read");
        }
}
