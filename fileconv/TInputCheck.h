#pragma once

#include "ByteString.h"
#include "ConversionDirection.h"
#include "TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// What a text looks like, judged from its bytes.
enum class TextLooks {
    Unclear, // too little to go by, or no clear sign
    Ascii,   // no byte above 0x7F
    Utf8,    // UTF-8 holding text beyond ASCII
    Gb,      // GB2312 or GBK
    Big5,    // Big5, CP950 or HKSCS
    Binary,  // holds zero bytes: no text
    NotUtf8, // read as UTF-8, broken, and no clear sign of GB or Big5
};

// Tells, before anything is converted, what the start of a text looks like,
// so that text of the wrong kind is not turned into garbage.
//
// UTF-8 is told by its sequences. GB and Big5 share their byte ranges, so
// they are told by where the characters of real text fall: Big5 puts its
// most common characters, those of few strokes, under lead bytes A4 to AF,
// where GB2312 has kana, Greek and unused rows, and 40% of Big5 trail bytes
// are 40 to 7E, which GB2312 never uses and GBK only for rare characters.
// A text is named only when the signs are clear over enough characters;
// otherwise it is Unclear. A UTF-8 byte order mark at the start makes it
// UTF-8.
class TInputCheck {
  public:
    // How much of a text is looked at, at least, when it has that much.
    static constexpr std::size_t SampleSize = 64 * 1024;

    // Tells every kind.
    TInputCheck() = default;
    // Only has to tell whether the text is the wrong input for `direction`
    // (IsWrongInput), and is the quicker for it: Looks() names a kind that
    // is wrong for `direction` only where the full check would, and may name
    // another kind less surely.
    explicit TInputCheck(ConversionDirection direction) : FFor(direction) {}

    // Adds the text's next bytes; the parts may be cut anywhere.
    void Add(std::string_view bytes);

    // True once more bytes would not change the verdict.
    bool Settled() const;

    // What the bytes added so far look like.
    TextLooks Looks() const;
    // What they look like to a reader of `encoding`: as Looks(), except that
    // text read as UTF-8 is told by its sequences alone (Utf8 or Ascii when
    // valid so far, else what else it looks like).
    TextLooks LooksFor(TextEncoding encoding) const;

    // Where, among the bytes added, the signs of what they look like begin:
    // the first zero byte for binary data, else the first byte beyond ASCII.
    std::uint64_t SignsFrom() const;

    // Whether text that looks like `looks` is the wrong input for
    // `direction`: binary data, UTF-8, or clearly the other side's encoding.
    static bool IsWrongInput(TextLooks looks, ConversionDirection direction);
    // The same for text read as `encoding` (GBK and GB18030 read alike).
    static bool IsWrongInput(TextLooks looks, ConversionDirection direction, TextEncoding encoding);

    // "looks like UTF-8 text, not GB2312", for a wrong input.
    static ByteString WrongInputText(TextLooks looks, ConversionDirection direction);
    // "UTF-8 text", "GB2312 text", "Big5 text".
    static ByteString KindName(TextLooks looks);
    // What the input of `direction` should be: "GB2312" or "Big5".
    static ByteString SourceEncoding(ConversionDirection direction);
    // What text read as `encoding` should be: "UTF-8", "GB18030", or as above.
    static ByteString SourceEncoding(ConversionDirection direction, TextEncoding encoding);

  private:
    std::size_t AddBlock(const unsigned char* bytes, std::uint64_t offset);
    void AddByte(unsigned char byte, std::uint64_t offset);
    void AddUtf8(const unsigned char* next, const unsigned char* end);
    void AddUtf8(unsigned char byte);
    void AddPair(unsigned char lead, unsigned char trail);
    const unsigned char* PassOver(const unsigned char* next, const unsigned char* end,
                                  std::uint64_t offset);
    bool ValidUtf8() const;
    bool Plausible(std::size_t count) const;

    std::optional<ConversionDirection> FFor;

    // UTF-8: bytes still expected in the current sequence, and the range
    // the next one must fall in.
    int FUtf8Expected = 0;
    unsigned char FUtf8Low = 0x80;
    unsigned char FUtf8High = 0xBF;
    bool FUtf8Broken = false;
    std::size_t FUtf8Sequences = 0;

    // Pairs as the converters read them: a byte from 0x81 followed by one
    // from 0x40.
    bool FLeadWaiting = false;
    unsigned char FLead = 0;
    std::size_t FPairs = 0;
    std::size_t FMiddleLeads = 0; // lead A4 to AF
    std::size_t FLowTrails = 0;   // trail 40 to 7E
    std::size_t FHighTrails = 0;  // trail 80 to A0: never Big5's
    std::size_t FGbCommon = 0;    // a GB2312 character
    std::size_t FBig5Common = 0;  // a Big5 character

    std::uint64_t FBytes = 0;
    bool FNonAscii = false;
    bool FZeroByte = false;
    std::uint64_t FFirstNonAscii = 0;
    std::uint64_t FFirstZeroByte = 0;
    // Bytes of the start that match the byte order mark, up to its 3.
    std::size_t FMarkBytes = 0;
};
