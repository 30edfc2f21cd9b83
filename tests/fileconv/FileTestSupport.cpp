#include "FileTestSupport.h"

void FileConversionTest::Convert(const ByteString& sourceName, const ByteString& destName,
                                 ConversionDirection direction, bool modifyCharset,
                                 const BufferSizes& buffers) {
    ConvertFile(sourceName, destName, Options(direction, modifyCharset),
                Converters{FBig5ToGb, FGbToBig5}, Collect(), buffers);
}

ConversionOptions FileConversionTest::Options(ConversionDirection direction, bool modifyCharset,
                                              bool byPhrase) {
    ConversionOptions options;
    options.direction = direction;
    options.byPhrase = byPhrase;
    options.charset = modifyCharset ? CharsetRewrite::Always : CharsetRewrite::Never;
    return options;
}

ByteString FileConversionTest::ConvertLine(ConversionDirection direction, const ByteString& line) {
    return direction == ConversionDirection::Big5ToGb ? FBig5ToGb.Convert(line)
                                                      : FGbToBig5.Convert(line);
}
