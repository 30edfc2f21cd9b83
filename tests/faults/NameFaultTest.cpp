// File names that are not UTF-8, Big5 names with "\" as a trail byte, and
// names too long for the system.

#include "FaultTest.h"

#include <climits>

namespace {

// The suffix goes before the last dot, or at the end when the name has no dot.
struct NameCase {
    const char* source;
    const char* dest; // in the same folder with the default suffix
};

// Big5 中文, 功能 and 許 (trail bytes 0x5C), GB2312 中文, and bytes that
// are no encoding at all.
const NameCase NameCases[] = {
    {"\xA4\xA4\xA4\xE5.txt", "\xA4\xA4\xA4\xE5_big5.txt"},
    {"\xA5\x5C\xAF\xE0.htm", "\xA5\x5C\xAF\xE0_big5.htm"},
    {"\xB3\x5C", "\xB3\x5C_big5"},
    {"\xB3\x5C.\xB3\x5C.txt", "\xB3\x5C.\xB3\x5C_big5.txt"},
    {"\xD6\xD0\xCE\xC4.HTML", "\xD6\xD0\xCE\xC4_big5.HTML"},
    {"\xFF\xFE\x80\x01 raw.txt", "\xFF\xFE\x80\x01 raw_big5.txt"},
};

using NameFaultTest = FaultTest;

ByteString WithRewrittenDeclaration(ByteString text) {
    // Replaces only the first declaration. Text without one makes find return npos, and replace
    // then throws.
    text.replace(text.find("charset=big5"), 12, "charset=gb2312");
    return text;
}

TEST_F(NameFaultTest, NamesInAnyEncodingConvertBesideTheirSources) {
    // The folder's own name contains a 0x5C byte, so every source path holds one before its last
    // slash.
    const ByteString folder = MakeFolder("\xA5\x5C\xAF\xE0");
    std::vector<ByteString> sources;
    for (const NameCase& name : NameCases) {
        // Every source starts with a Big5 charset declaration, and RunBatch ticks the charset box,
        // so some names may have it rewritten.
        const ByteString text = "<meta charset=big5>\r\n" + Text(200);
        sources.push_back(MakeSource(ByteString("\xA5\x5C\xAF\xE0/") + name.source, text));
    }
    const BatchOutcome outcome = RunBatch(sources, SameFolder("_big5"));

    EXPECT_TRUE(outcome.shown.empty());
    EXPECT_FALSE(outcome.raised);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const ByteString text = ReadBytes(sources[i]);
        // The expected text follows the same name-based choice between rewriting the declaration
        // and leaving it as it is.
        const bool html = ShouldModifyCharset(sources[i], true);
        EXPECT_TRUE(SameBytes(ReadBytes(folder + "/" + NameCases[i].dest),
                              Converted(html ? WithRewrittenDeclaration(text) : text)))
            << NameCases[i].dest;
    }
}

TEST_F(NameFaultTest, NamesInAnyEncodingKeepTheirBytesInTheOtherFolder) {
    const ByteString out = MakeFolder("\xB3\x5C\xA4\xE5");
    std::vector<ByteString> sources;
    for (const NameCase& name : NameCases)
        sources.push_back(MakeSource(name.source, Text(200)));
    // The destination is out followed by the source name's raw bytes.
    const BatchOutcome outcome = RunBatch(sources, OtherFolder(out));

    EXPECT_FALSE(outcome.raised);
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_TRUE(SameBytes(ReadBytes(out + "/" + NameCases[i].source),
                              Converted(ReadBytes(sources[i]))));
}

constexpr std::size_t MaxName = NAME_MAX;

TEST_F(NameFaultTest, SourceNameLongerThanTheSystemAllows) {
    // MaxName - 3 bytes plus .txt is one byte over NAME_MAX. The file is never made, only named.
    const ByteString tooLong = Path(ByteString(MaxName - 3, '\xA4') + ".txt");
    const BatchOutcome outcome =
        RunBatch({tooLong, MakeSource("b.txt", Text(300))}, SameFolder("_big5"));
    // Refused before anything is written.
    EXPECT_EQ(outcome.raised, "File name too long");
    EXPECT_EQ(outcome.started, 0U);
    EXPECT_FALSE(Exists(Path("b_big5.txt")));
}

TEST_F(NameFaultTest, DestinationNameMadeTooLongByTheSuffix) {
    // The source name is exactly NAME_MAX bytes and can be made, but _big5 adds five more bytes to
    // the destination.
    const ByteString base(MaxName - 4, 'n');
    const ByteString source = MakeSource(base + ".txt", Text(1000));
    const BatchOutcome outcome =
        RunBatch({source, MakeSource("b.txt", Text(300))}, SameFolder("_big5"));
    // Refused before anything is written.
    EXPECT_EQ(outcome.raised, "File name too long");
    EXPECT_EQ(outcome.started, 0U);
    EXPECT_FALSE(Exists(Path("b_big5.txt")));
}

TEST_F(NameFaultTest, PathLongerThanTheSystemAllows) {
    ByteString deep;
    // Appends folder/ until the path exceeds PATH_MAX. None of these folders exists.
    while (deep.size() <= PATH_MAX)
        deep += "folder/";
    const BatchOutcome outcome =
        RunBatch({Path(deep + "a.txt"), MakeSource("b.txt", Text(300))}, SameFolder("_big5"));
    // Refused before anything is written.
    EXPECT_EQ(outcome.raised, "File name too long");
    EXPECT_EQ(outcome.started, 0U);
}

} // namespace
