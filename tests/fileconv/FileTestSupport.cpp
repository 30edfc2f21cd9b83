/*
 * Implements FileConversionTest's helpers. Convert builds the options, then runs ConvertFile with
 * the fixture's two converters and its message collector. Options maps the boolean charset flag
 * onto CharsetRewrite, and ConvertLine hands the line to the reference converter.
 */
#include "FileTestSupport.h"

#include "TReferenceConverter.h"

void FileConversionTest::Convert(const ByteString& sourceName, const ByteString& destName,
                                 ConversionDirection direction, bool modifyCharset,
                                 const BufferSizes& buffers, LineEndStyle lineEnds) {
    ConversionOptions options = Options(direction, modifyCharset);
    options.lineEnds = lineEnds;
    ConvertFile(sourceName, destName, options, Converters{FBig5ToGb, FGbToBig5}, Collect(),
                buffers);
}

ConversionOptions FileConversionTest::Options(ConversionDirection direction, bool modifyCharset,
                                              bool byPhrase) {
    ConversionOptions options;
    options.direction = direction;
    options.byPhrase = byPhrase;
    // True gives Always and false gives Never; no other CharsetRewrite value comes from here.
    options.charset = modifyCharset ? CharsetRewrite::Always : CharsetRewrite::Never;
    return options;
}

ByteString FileConversionTest::ConvertLine(ConversionDirection direction, const ByteString& line) {
    return ReferenceLine(direction, line);
}
