#pragma once

#include "BIG2GB.h"
#include "ByteString.h"
#include "ConversionDirection.h"
#include "ConversionOptions.h"
#include "GB2BIG.h"
#include "TConversionWatch.h"
#include "TFileIdentity.h"
#include "TInputCheck.h"
#include "TMessage.h"
#include "TTextReader.h"
#include "TTextWriter.h"
#include "TUnicodeConverter.h"

#include <cstddef>
#include <functional>
#include <optional>

// The converters a conversion uses; the window owns them.
struct Converters {
    const TBIG2GB& Big5ToGb;
    const TGB2BIG& GbToBig5;
};

// Shows a message about the file `fileName` to the user; modal: returns when
// the user has answered.
using ShowMessage = std::function<void(const ByteString& fileName, const TMessage& message)>;

// Sizes of the file buffers; a line of any length needs no more memory.
struct BufferSizes {
    std::size_t read = TTextReader::DefaultBufferSize;
    std::size_t write = TTextWriter::DefaultBufferSize;
};

// What the conversion of one file did.
struct FileConversion {
    // The whole source was converted.
    bool whole = false;
    // Characters that became two spaces, having no counterpart.
    std::size_t unmapped = 0;
};

// Converts the text file `sourceName` line by line into `destName`; a line
// ends at CR LF, CR or LF, and its end is written as `options` says. When
// `options` asks for it, the first charset declaration of the source's
// encoding in lines 1 to 21 is rewritten to the destination's.
//
// A regular destination is replaced once the conversion is complete and
// closed (TDestinationFile); until then it stays as it was. After any
// failure an existing destination stays as it was and a new one is not
// made.
//
// Raises EInOutError, naming the file, for failures while opening or
// closing; failures inside the loop go to showMessage, naming the source,
// or the destination when writing it failed, and the result is not whole.
// Unless `options` forces it, a source whose start looks like another kind
// of text than the direction reads (TInputCheck) raises EWrongInput before
// anything is written; one found so further on (TWholeTextCheck) raises it
// once converted, and the destination is not put in place.
//
// A `watch` is told how far the source has been read, once per buffer; once
// it is cancelled, the conversion raises EConversionCancelled there, keeping
// nothing, as after a failure.
//
// `beforeDestination` is called once the start of the source has passed
// the check, before the destination is opened: a batch makes the
// destination's folder there, so that a source it leaves out makes none.
FileConversion ConvertFile(const ByteString& sourceName, const ByteString& destName,
                           const ConversionOptions& options, const Converters& converters,
                           const ShowMessage& showMessage, const BufferSizes& buffers = {},
                           TConversionWatch* watch = nullptr,
                           const std::function<void()>& beforeDestination = {});

// What the start of the text of `source`, not yet read, looks like to a
// reader of `encoding` (TInputCheck::LooksFor): the first
// TInputCheck::SampleSize bytes or less, as its buffer holds them. Any
// encoding of the GB or Big5 side reads it alike.
TextLooks LooksOfStart(TTextReader& source, TextEncoding encoding = TextEncoding::Gbk);
// The same for the file `fileName`. Raises EInOutError.
TextLooks LooksOfFile(const ByteString& fileName, TextEncoding encoding = TextEncoding::Gbk);

// ConvertFile from a source that is already open, such as standard input;
// `sourceIdentity` is the source's, for the destination not to be it.
// Closes the source once the destination is open.
FileConversion ConvertInto(TTextReader& source, const ByteString& sourceName,
                           const std::optional<TFileIdentity>& sourceIdentity,
                           const ByteString& destName, const ConversionOptions& options,
                           const Converters& converters, const ShowMessage& showMessage,
                           const BufferSizes& buffers = {}, TConversionWatch* watch = nullptr,
                           const std::function<void()>& beforeDestination = {});

// The body of ConvertFile for a source and destination that are already
// open, such as standard input and output: converts, then closes both.
// `sourceName` names the source in messages. A source found to be the wrong
// input after its start raises EWrongInput at the end, its output written.
FileConversion ConvertStream(TTextReader& source, TTextWriter& dest, const ByteString& sourceName,
                             const ConversionOptions& options, const Converters& converters,
                             const ShowMessage& showMessage);

// True when the box is ticked and the extension of the file name part is .htm
// or .html, a..z taken as capitals.
bool ShouldModifyCharset(const ByteString& fileName, bool charsetBoxTicked);

// The conversion through code points that `options` ask for.
TUnicodeConverter::Setup CodePointSetup(const ConversionOptions& options);

// Whether `options` rewrites the declaration of the file `fileName`.
bool ShouldModifyCharset(const ByteString& fileName, const ConversionOptions& options);
