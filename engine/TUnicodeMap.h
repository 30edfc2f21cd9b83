#pragma once

#include "ConversionDirection.h"
#include "Vocabulary.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The tables of text read as code points, as make_charmap.py lays them out,
// read where they lie: the character maps both ways, the codes of GBK, Big5
// and GB18030 by code point and back, and the phrase tables over UTF-16BE.
class TUnicodeMap {
  public:
    // GB18030 numbers its four-byte codes from 81 30 81 30 on; the Basic
    // Multilingual Plane's end before this one, U+10000's code.
    static constexpr std::uint32_t BmpFourByteCodes = 39420;
    static constexpr std::uint32_t SupplementaryFourByteStart = 189000;

    // Views `data`, which must outlive the map. Raises Exception when it is
    // no such table.
    explicit TUnicodeMap(std::span<const unsigned char> data);
    // The program's own table; raises EResNotFound when it lacks it.
    static const TUnicodeMap& Program();

    // One table by code point over the Basic Multilingual Plane, as a value
    // that a loop keeps in a register: stores to bytes elsewhere cannot
    // change it.
    class PageTable {
      public:
        explicit PageTable(const unsigned char* table) : FTable(table) {}
        // The entry of `cp`; 0 beyond the plane.
        std::uint16_t operator()(std::uint32_t cp) const { return Level(FTable, cp); }
        // The character `cp` converts to, where the entry is one.
        std::uint32_t Converted(std::uint32_t cp) const {
            const std::uint16_t to = Level(FTable, cp);
            return to != 0 ? to : cp;
        }

      private:
        const unsigned char* FTable;
    };

    PageTable Characters(ConversionDirection direction) const {
        return PageTable(direction == ConversionDirection::GbToBig5 ? FToTraditional
                                                                    : FToSimplified);
    }
    PageTable GbkCodes() const { return PageTable(FToGbk); }
    PageTable Big5Codes() const { return PageTable(FToBig5); }
    PageTable GbFourByteNumbers() const { return PageTable(FToGbFour); }
    PageTable Gb18030Codes() const { return PageTable(FToGb18030); }

    // The character `cp` converts to in `direction`, itself where it stays.
    std::uint32_t Convert(ConversionDirection direction, std::uint32_t cp) const {
        return Converted(
            direction == ConversionDirection::GbToBig5 ? FToTraditional : FToSimplified, cp);
    }
    // The GBK or Big5 code written for `cp` (lead byte << 8 | trail): its
    // own, else the code tables' form of it; 0 when there is none.
    std::uint16_t GbkCode(std::uint32_t cp) const { return Level(FToGbk, cp); }
    std::uint16_t Big5Code(std::uint32_t cp) const { return Level(FToBig5, cp); }
    // The number of the GB18030 four-byte code of a character of the Basic
    // Multilingual Plane, plus one; 0 when it has a two-byte code.
    std::uint16_t GbFourByteNumber(std::uint32_t cp) const { return Level(FToGbFour, cp); }
    // The GB18030 two-byte code of a character that GBK lacks; 0 for none.
    std::uint16_t Gb18030Code(std::uint32_t cp) const { return Level(FToGb18030, cp); }

    // The character of a GB (GBK, or GB18030 beyond it) or Big5 (CP950,
    // HKSCS) pair; 0 for none.
    std::uint32_t FromGbk(unsigned lead, unsigned trail) const {
        return Little16(FFromGbk + 2 * PairIndex(lead, trail));
    }
    std::uint32_t FromBig5(unsigned lead, unsigned trail) const {
        const unsigned char* const at = FFromBig5 + 4 * PairIndex(lead, trail);
        return Little16(at) | std::uint32_t{Little16(at + 2)} << 16;
    }
    // The character of a GB18030 four-byte code by its number; 0 for none.
    std::uint32_t FromGbFourByte(std::uint32_t number) const;

    std::span<const unsigned char> PhraseTable(ConversionDirection direction,
                                               Vocabulary vocabulary) const {
        const bool toTraditional = direction == ConversionDirection::GbToBig5;
        if (vocabulary == Vocabulary::Local)
            return toTraditional ? FToTraditionalLocal : FToSimplifiedLocal;
        return toTraditional ? FToTraditionalPhrases : FToSimplifiedPhrases;
    }

  private:
    static std::uint16_t Little16(const unsigned char* at) {
        return static_cast<std::uint16_t>(at[0] | at[1] << 8);
    }
    static std::size_t PairIndex(unsigned lead, unsigned trail) {
        return (lead - 0x81) * 256 + trail;
    }
    static std::uint16_t Level(const unsigned char* table, std::uint32_t cp) {
        if (cp > 0xFFFF)
            return 0;
        const std::uint16_t page = Little16(table + 2 * (cp >> 8));
        return Little16(table + 512 + 512 * std::size_t{page} + 2 * (cp & 0xFF));
    }
    static std::uint32_t Converted(const unsigned char* table, std::uint32_t cp) {
        const std::uint16_t to = Level(table, cp);
        return to != 0 ? to : cp;
    }

    const unsigned char* FToTraditional = nullptr;
    const unsigned char* FToSimplified = nullptr;
    const unsigned char* FToGbk = nullptr;
    const unsigned char* FToBig5 = nullptr;
    const unsigned char* FToGbFour = nullptr;
    const unsigned char* FFromGbk = nullptr;
    const unsigned char* FFromBig5 = nullptr;
    const unsigned char* FFromGbFour = nullptr;
    const unsigned char* FToGb18030 = nullptr;
    std::span<const unsigned char> FToTraditionalPhrases;
    std::span<const unsigned char> FToSimplifiedPhrases;
    std::span<const unsigned char> FToTraditionalLocal;
    std::span<const unsigned char> FToSimplifiedLocal;
};
