#include "BIG2GB.h"
#include "Charmap.h"
#include "ConversionDirection.h"
#include "GB2BIG.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Direction = ConversionDirection;

class Converters : public testing::Test {
  protected:
    ByteString Convert(Direction direction, const ByteString& source) {
        return direction == Direction::Big5ToGb ? FBig2Gb.Convert(source) : FGb2Big.Convert(source);
    }

    // Converts `line` handed over in the parts [0, first), [first, second), [second, end).
    ByteString ConvertInParts(Direction direction, const ByteString& line, std::size_t first,
                              std::size_t second) {
        const std::string_view whole(line);
        std::string out;
        PendingLead pending;
        const std::string_view parts[] = {
            whole.substr(0, first), whole.substr(first, second - first), whole.substr(second)};
        for (const std::string_view part : parts) {
            if (direction == Direction::Big5ToGb)
                FBig2Gb.ConvertPart(part, out, pending);
            else
                FGb2Big.ConvertPart(part, out, pending);
        }
        if (direction == Direction::Big5ToGb)
            FBig2Gb.FinishLine(out, pending);
        else
            FGb2Big.FinishLine(out, pending);
        return out;
    }

    TBIG2GB FBig2Gb;
    TGB2BIG FGb2Big;
};

std::string Bytes(unsigned first, unsigned last) {
    std::string bytes;
    for (unsigned b = first; b <= last; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

struct Case {
    Direction direction;
    ByteString source;
    ByteString expected;
    const char* what;
};

const char* Name(Direction direction) {
    return direction == Direction::Big5ToGb ? "TBIG2GB" : "TGB2BIG";
}

// UTF-8 text as the charmap's bytes, and back.
ByteString Encode(const Charmap& charmap, std::string_view utf8) {
    ByteString bytes;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto first = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
        char32_t codePoint = length == 1 ? first : first & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            codePoint = codePoint << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (codePoint < 0x80) {
            bytes += static_cast<char>(codePoint);
            continue;
        }
        const unsigned code = charmap.Code(codePoint).value();
        bytes += static_cast<char>(code >> 8);
        bytes += static_cast<char>(code & 0xFF);
    }
    return bytes;
}

const Charmap& Gb2312() {
    static const Charmap charmap("GB2312");
    return charmap;
}

const Charmap& Big5() {
    static const Charmap charmap("BIG5");
    return charmap;
}

} // namespace

TEST_F(Converters, OrdinaryTextTakesTheFormsItMeans) {
    const struct {
        const char* simplified;
        const char* traditional;
    } gbToBig5[] = {
        {"以后", "以後"}, {"关于", "關於"}, {"这里", "這裡"}, {"云计算", "雲計算"},
        {"标准", "標準"}, {"挂", "掛"},     {"规范", "規範"}, {"其余", "其餘"},
        {"采用", "採用"}, {"窗帘", "窗簾"}, {"愿意", "願意"}, {"推荐", "推薦"},
        {"圣经", "聖經"}, {"机器", "機器"}, {"听", "聽"},     {"树", "樹"},
        {"茶几", "茶几"}, {"台湾", "台灣"}, {"干部", "干部"}, {"第三", "第三"},
        {"叁", "三"},     {"碱", "鹼"},     {"着", "著"},
    };
    for (const auto& c : gbToBig5)
        EXPECT_EQ(FGb2Big.Convert(Encode(Gb2312(), c.simplified)), Encode(Big5(), c.traditional))
            << c.simplified;

    const struct {
        const char* traditional;
        const char* simplified;
    } big5ToGb[] = {
        {"以後", "以后"}, {"關於", "关于"}, {"這裡", "这里"}, {"這裏", "这里"},
        {"第三", "第三"}, {"鹼", "碱"},     {"標準", "标准"}, {"准許", "准许"},
        {"里程", "里程"}, {"其餘", "其余"}, {"臺灣", "台湾"}, {"幾個", "几个"},
        {"幹部", "干部"}, {"樹", "树"},     {"看著", "看着"}, {"特徵", "特征"},
    };
    for (const auto& c : big5ToGb)
        EXPECT_EQ(FBig2Gb.Convert(Encode(Big5(), c.traditional)), Encode(Gb2312(), c.simplified))
            << c.traditional;
}

TEST_F(Converters, EdgeCases) {
    const std::string ascii = "Hello, World! 0-9 ~\t\r\n";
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
        FBig2Gb.ResetUnmapped();
        FGb2Big.ResetUnmapped();
        Convert(c.direction, c.source);
        const std::size_t unmapped =
            c.direction == Direction::Big5ToGb ? FBig2Gb.Unmapped() : FGb2Big.Unmapped();
        EXPECT_EQ(unmapped, c.unmapped) << Name(c.direction) << ": " << c.source;
    }
}

TEST_F(Converters, FinalLeadByteGivesSpaces) {
    for (unsigned lead = 0xA1; lead <= 0xFF; ++lead) {
        EXPECT_EQ(FBig2Gb.Convert(std::string(1, static_cast<char>(lead))), "  ") << lead;
        EXPECT_EQ(FGb2Big.Convert(std::string(1, static_cast<char>(lead))), "  ") << lead;
    }
}

TEST_F(Converters, EveryPairGivesTwoBytesAndEverySingleByteOne) {
    for (const Direction direction : {Direction::Big5ToGb, Direction::GbToBig5}) {
        for (unsigned code = 0; code <= 0xFFFF; ++code) {
            const unsigned lead = code >> 8;
            const unsigned trail = code & 0xFF;
            const ByteString source{static_cast<char>(lead), static_cast<char>(trail)};
            ByteString result;
            ASSERT_NO_THROW(result = Convert(direction, source)) << Name(direction) << code;
            const bool pair = lead >= 0x81 && trail >= 0x40;
            // Otherwise two bytes on their own: each passes, or from 0xA1 on
            // gives two spaces.
            const std::size_t size = pair ? 2 : (lead >= 0xA1 ? 2 : 1) + (trail >= 0xA1 ? 2 : 1);
            ASSERT_EQ(result.size(), size) << Name(direction) << " " << code;
            // A zero byte only where the source has one: no entry holds one.
            ASSERT_EQ(std::count(result.begin(), result.end(), '\0'),
                      std::count(source.begin(), source.end(), '\0'))
                << code;
            if (!pair && lead < 0xA1) {
                ASSERT_EQ(result[0], source[0]) << code;
            }
        }
    }
}

TEST_F(Converters, LineInPartsGivesTheSameBytesAsTheWholeLine) {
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
