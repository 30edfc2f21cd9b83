#pragma once

#include "ByteString.h"
#include "Exception.h"
#include "TInputCheck.h"
#include "TWholeTextCheck.h"

#include <string>
#include <utility>

// A source that looks like another kind of text than the conversion's
// input. The message names what it looks like; the file is beside it.
class EWrongInput : public Exception {
  public:
    // Refused by its start, before anything was written.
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

    // Found further on, once converted: the destination was not put in
    // place, or, when `written`, the output has gone out and is told.
    EWrongInput(ByteString fileName, const WrongStretch& stretch, ConversionDirection direction,
                bool written)
        : Exception(TMessage(written ? MessageId::WrongOutputFrom : MessageId::WrongInputFrom,
                             {TInputCheck::KindName(stretch.looks), std::to_string(stretch.from),
                              TInputCheck::SourceEncoding(direction)})),
          FFileName(std::move(fileName)), FLooks(stretch.looks) {}

    // Read as `encoding` (UTF-8), broken from `stretch.from` on: converted
    // up to there, and nothing put in place.
    EWrongInput(ByteString fileName, const WrongStretch& stretch, ConversionDirection direction,
                TextEncoding encoding)
        : Exception(TMessage(MessageId::WrongInputFrom,
                             {TInputCheck::KindName(stretch.looks), std::to_string(stretch.from),
                              TInputCheck::SourceEncoding(direction, encoding)})),
          FFileName(std::move(fileName)), FLooks(stretch.looks) {}

    const ByteString& FileName() const { return FFileName; }
    TextLooks Looks() const { return FLooks; }

  private:
    ByteString FFileName;
    TextLooks FLooks;
};
