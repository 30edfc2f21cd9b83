#include "FileTestSupport.h"

#include "TReferenceConverter.h"

void FileConversionTest::Convert(const ByteString& sourceName, const ByteString& destName,
                                 ConversionDirection direction, bool modifyCharset,
                                 const ConvertOptions& options) {
    const Converters converters{FBig5ToGb, FGbToBig5};
    ConvertFile(
        sourceName, destName, direction, modifyCharset, converters,
        [this](const ByteString& message) { FMessages.push_back(message); }, options);
}

ByteString FileConversionTest::ConvertLine(ConversionDirection direction, const ByteString& line) {
    return ReferenceLine(direction, line);
}
