#pragma once

#include "BIG2GB.h"
#include "ByteString.h"
#include "ConvertFile.h"
#include "EInOutError.h"
#include "FileBytes.h"
#include "GB2BIG.h"
#include "SameBytes.h"
#include "TScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Runs `action` and returns the message of the EInOutError it raises.
template <typename Action> ByteString RaisedMessage(Action action) {
    try {
        action();
    } catch (const EInOutError& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

// Real converters and real files in a temporary folder; checks that every
// test leaves as many descriptors open as it found.
class FileConversionTest : public ::testing::Test {
  protected:
    void SetUp() override { FDescriptorsAtStart = OpenDescriptorCount(); }
    void TearDown() override {
        EXPECT_EQ(OpenDescriptorCount(), FDescriptorsAtStart) << "a descriptor was left open";
    }

    ByteString Path(const ByteString& name) const { return FFolder.Path(name); }

    // Runs ConvertFile and collects the messages it shows.
    void Convert(const ByteString& sourceName, const ByteString& destName,
                 ConversionDirection direction, bool modifyCharset,
                 const BufferSizes& buffers = {},
                 LineEndStyle lineEnds = LineEndStyle::AsRead);

    // `line` as the reference converter gives it.
    ByteString ConvertLine(ConversionDirection direction, const ByteString& line);

    // The options of a conversion in `direction` that rewrites the charset
    // declaration or not.
    static ConversionOptions Options(ConversionDirection direction, bool modifyCharset,
                                     bool byPhrase = false);
    // Collects a message shown, in English.
    ShowMessage Collect() {
        return [this](const ByteString&, const TMessage& message) {
            FMessages.push_back(message.Text());
        };
    }

    TBIG2GB FBig5ToGb;
    TGB2BIG FGbToBig5;
    std::vector<ByteString> FMessages;

  private:
    TScratchFolder FFolder;
    int FDescriptorsAtStart = 0;
};
