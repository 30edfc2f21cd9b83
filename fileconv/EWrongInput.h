#pragma once

#include "ByteString.h"
#include "Exception.h"
#include "TInputCheck.h"

#include <utility>

// A source that looks like another kind of text than the conversion's
// input, refused before anything was written. The message names what it
// looks like; the file is beside it.
class EWrongInput : public Exception {
  public:
    EWrongInput(ByteString fileName, TextLooks looks, ConversionDirection direction)
        : EWrongInput(std::move(fileName), looks, direction,
                      direction == ConversionDirection::GbToBig5 ? TextEncoding::Gbk
                                                                 : TextEncoding::Big5) {}
    // Text refused when read as `encoding`.
    EWrongInput(ByteString fileName, TextLooks looks, ConversionDirection direction,
                TextEncoding encoding)
        : Exception(
              TMessage(MessageId::WrongInput, {TInputCheck::KindName(looks),
                                               TInputCheck::SourceEncoding(direction, encoding)})),
          FFileName(std::move(fileName)), FLooks(looks) {}

    const ByteString& FileName() const { return FFileName; }
    TextLooks Looks() const { return FLooks; }

  private:
    ByteString FFileName;
    TextLooks FLooks;
};
