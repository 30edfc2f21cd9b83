#include "FileTestSupport.h"

void FileConversionTest::Convert(const ByteString& sourceName, const ByteString& destName,
                                 ConversionDirection direction, bool modifyCharset,
                                 const ConvertOptions& options) {
    const Converters converters{FBig5ToGb, FGbToBig5};
    ConvertFile(
        sourceName, destName, direction, modifyCharset, converters,
        [this](const ByteString&, const ByteString& message) { FMessages.push_back(message); },
        options);
}

ByteString FileConversionTest::ConvertLine(ConversionDirection direction, const ByteString& line) {
    return direction == ConversionDirection::Big5ToGb ? FBig5ToGb.Convert(line)
                                                      : FGbToBig5.Convert(line);
}
