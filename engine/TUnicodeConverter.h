#pragma once

#include "ByteString.h"
#include "ConversionDirection.h"
#include "Exception.h"
#include "LineEndStyle.h"
#include "TPhraseTable.h"
#include "TUnicodeMap.h"
#include "TextEncoding.h"
#include "Vocabulary.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a conversion through code points carries from one piece of text to
// the next, and its scratch room, which only grows.
struct UnicodeCarry {
    // The first bytes of a character that the piece cut off.
    unsigned char bytes[4] = {};
    std::uint8_t count = 0;
    // Characters read, as UTF-16BE, that a phrase may still take: from the
    // start of `source`, `units` of them.
    std::vector<unsigned char> source;
    std::vector<unsigned char> converted;
    // The units written by phrase, which may be more or fewer.
    std::vector<unsigned char> result;
    std::size_t units = 0;
    // The last character written: a CR whose LF may follow, and whether a
    // line is open.
    std::uint16_t last = '\n';
    bool wroteAny = false;
    // Input bytes read before the piece, for messages.
    std::uint64_t offset = 0;
};

// Converts text through code points: each character of the input encoding
// is read as a code point, converted by the character map of the direction
// (and by phrase, when asked, as the GB and Big5 converters convert: the
// longest word from each character in its place, else an inner phrase, else
// the character's single; a target may have more or fewer characters than
// it takes), and written in the output encoding. UTF-8 and GB18030 output
// hold every character, so a character the map leaves alone (a symbol, an
// emoji, Hangul, a hanzi beyond the Basic Multilingual Plane) is written as
// it came, a byte order mark too; GBK and Big5 output write the code
// tables' form of a character they lack, else two spaces, and leave out a
// byte order mark that starts the text.
//
// Input that is no character: in UTF-8, a byte that no valid sequence
// holds is refused (EInvalidUtf8) unless `force` is set; then each maximal
// part of a broken sequence is read as U+FFFD, which GBK and Big5 output
// write as two spaces. In GB or Big5 input, a pair or four-byte code without
// a character, and a lead byte without its trail byte, give two spaces, as
// the code tables do. Two spaces are counted in `unmapped`.
//
// Line ends are CR LF, CR or LF; with LineEndStyle::CrLf each is written as
// CR LF and the last line gets one. A phrase never spans a line end, and
// text converts the same in pieces of any size as whole.
class TUnicodeConverter {
  public:
    struct Setup {
        ConversionDirection direction = ConversionDirection::GbToBig5;
        TextEncoding from = TextEncoding::Utf8;
        TextEncoding to = TextEncoding::Utf8;
        bool byPhrase = false;
        // By phrase, the words readers of the output use.
        Vocabulary vocabulary = Vocabulary::Standard;
        bool force = false;
        LineEndStyle lineEnds = LineEndStyle::AsRead;
    };

    // `map` must outlive the converter. Raises Exception when the phrase
    // table is damaged.
    TUnicodeConverter(const TUnicodeMap& map, const Setup& setup);

    // Converts the next piece of the text, appending to `out`.
    void Convert(std::string_view piece, std::string& out, UnicodeCarry& carry,
                 std::size_t& unmapped) const;
    // Ends the text: what waits in `carry` is converted and written.
    void Finish(std::string& out, UnicodeCarry& carry, std::size_t& unmapped) const;

    // The whole of `text` converted.
    ByteString ConvertAll(std::string_view text, std::size_t& unmapped) const;

  private:
    void ConvertPiece(std::string_view piece, bool last, std::string& out, UnicodeCarry& carry,
                      std::size_t& unmapped) const;
    unsigned char* Decode(const unsigned char* in, const unsigned char* end, bool last,
                          unsigned char* out, UnicodeCarry& carry, std::size_t& unmapped) const;
    unsigned char* DecodeUtf8(const unsigned char* in, const unsigned char* end, bool last,
                              unsigned char* out, UnicodeCarry& carry,
                              const unsigned char* start) const;
    unsigned char* DecodePairs(const unsigned char* in, const unsigned char* end, bool last,
                               unsigned char* out, UnicodeCarry& carry,
                               std::size_t& unmapped) const;
    unsigned char* Pending(const unsigned char*& in, const unsigned char* end, bool last,
                           unsigned char* out, UnicodeCarry& carry, std::size_t& unmapped) const;
    unsigned char* BrokenUtf8(std::uint64_t offset, unsigned char* out) const;
    void MapUnits(const unsigned char* source, std::size_t units, unsigned char* out) const;
    void Encode(const unsigned char* units, std::size_t count, std::string& out,
                UnicodeCarry& carry, std::size_t& unmapped) const;
    template <TextEncoding To>
    char* EncodeWithLineEnds(const unsigned char* units, std::size_t count, char* out,
                             UnicodeCarry& carry, std::size_t& unmapped) const;
    template <TextEncoding To, LineEndStyle Style>
    char* EncodeAs(const unsigned char* units, std::size_t count, char* out, UnicodeCarry& carry,
                   std::size_t& unmapped) const;

    const TUnicodeMap& FMap;
    Setup FSetup;
    std::optional<TPhraseTable> FPhrases;
};

// Input read as UTF-8 that is not: the byte where the broken sequence starts.
class EInvalidUtf8 : public Exception {
  public:
    explicit EInvalidUtf8(std::uint64_t offset)
        : Exception(TMessage(MessageId::WrongInputFrom,
                             {"text in another encoding", std::to_string(offset), "UTF-8"})),
          FOffset(offset) {}

    std::uint64_t Offset() const { return FOffset; }

  private:
    std::uint64_t FOffset;
};
