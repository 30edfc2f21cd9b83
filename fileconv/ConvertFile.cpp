#include "ConvertFile.h"

#include "EInOutError.h"
#include "EWrongInput.h"
#include "Exception.h"
#include "FileNames.h"
#include "TCharsetRewriter.h"
#include "TDestinationFile.h"
#include "TPairTable.h"
#include "TPhraseConverter.h"
#include "TUnicodeConverter.h"
#include "TWholeTextCheck.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

constexpr std::string_view CrLf = "\r\n";

static_assert(TTextReader::Overread >= TPairTable::Overread,
              "the converters read past a line part in the reader's buffer");

// The labels a declaration of the source's encoding may carry, and the
// target's label.
constexpr std::string_view GbLabels[] = {"gb2312",  "gbk",     "x-gbk",   "cp936",
                                         "gb18030", "chinese", "csgb2312"};
constexpr std::string_view Big5Labels[] = {"big5", "big5-hkscs", "cn-big5", "x-x-big5", "cp950"};

struct Declarations {
    std::span<const std::string_view> labels;
    std::string_view target;
};

constexpr std::string_view Utf8Labels[] = {"utf-8", "utf8"};

std::span<const std::string_view> LabelsOf(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return Utf8Labels;
    case TextEncoding::Big5:
        return Big5Labels;
    case TextEncoding::Gbk:
    case TextEncoding::Gb18030:
        break;
    }
    return GbLabels;
}

std::string_view LabelOf(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return "utf-8";
    case TextEncoding::Gb18030:
        return "gb18030";
    case TextEncoding::Big5:
        return "big5";
    case TextEncoding::Gbk:
        break;
    }
    return "gb2312";
}

Declarations DeclarationsFor(const ConversionOptions& options) {
    return {LabelsOf(InputEncoding(options)), LabelOf(OutputEncoding(options))};
}

// What a converter carries from one part of a line to the next, and the room
// a part and the line's end may take.
template <typename Converter> struct PartRules {
    using Carry = PendingLead;
    static constexpr std::size_t Room(std::size_t size) { return TPairTable::Room(size); }
};
template <> struct PartRules<TPhraseConverter> {
    using Carry = PhraseCarry;
    static constexpr std::size_t Room(std::size_t size) { return TPhraseConverter::Room(size); }
};

// Scratch for one part: the rewritten text, and room to convert into when
// the writer's buffer has too little. Their sizes only grow, so a part
// costs no fill of them.
struct PartBuffers {
    std::string rewritten;
    std::string converted;

    char* Room(std::size_t size) {
        if (converted.size() < size)
            converted.resize(size);
        return converted.data();
    }
};

// The line being written: where it began in the destination, and what
// ended what was converted of it so far and waits for the next part.
template <typename Converter> struct OpenLine {
    bool open = false;
    std::uint64_t start = 0;
    typename PartRules<Converter>::Carry pending;
};

// Converts the next part of the current line, so that a line never has to be
// held whole: each part is rewritten, converted and written as it comes, and
// a lead byte that ends a part waits for its trail byte in the next.
template <typename Converter>
void ConvertLinePart(TTextReader& source, TTextWriter& dest, TCharsetRewriter& rewriter,
                     const Converter& converter, LineEndStyle style, PartBuffers& buffers,
                     OpenLine<Converter>& line, std::size_t& unmapped) {
    const LinePart part = source.ReadLinePart();
    const bool rewrite = rewriter.Searching();
    if (rewrite) {
        buffers.rewritten.clear();
        rewriter.RewritePart(part.bytes, buffers.rewritten);
        if (part.endsLine)
            rewriter.FinishLine(buffers.rewritten);
    }
    const std::string_view text = rewrite ? buffers.rewritten : part.bytes;
    // The part converted, and at the line's end the waiting lead byte's pair
    // and the line end: straight into the writer's buffer when it has the
    // room.
    const std::size_t size = PartRules<Converter>::Room(text.size()) + CrLf.size();
    const std::span<char> space = dest.Space();
    char* const direct = space.size() >= size ? space.data() : nullptr;
    char* const room = direct != nullptr ? direct : buffers.Room(size);
    // The reader's buffer may be read past the part; the rewritten text may not.
    char* end = rewrite ? converter.ConvertPart(text, room, line.pending, unmapped)
                        : converter.ConvertPart(PaddedPart{text}, room, line.pending, unmapped);
    if (part.endsLine) {
        end = converter.FinishLine(end, line.pending, unmapped);
        const std::string_view lineEnd = style == LineEndStyle::CrLf ? CrLf : part.lineEnd;
        end = std::copy(lineEnd.begin(), lineEnd.end(), end);
    }
    const auto written = static_cast<std::size_t>(end - room);
    if (direct != nullptr)
        dest.Commit(written);
    else
        dest.Write({room, written});
    line.open = !part.endsLine;
}

// Converts what the reader's buffer holds, whole lines or not, in one go:
// straight into the writer's buffer while that has the room, then through
// scratch room to fill it up. Returns false when it took nothing: at the end
// of the input, or at a CR that ends what the buffer holds.
template <typename Converter>
bool ConvertBuffered(TTextReader& source, TTextWriter& dest, const Converter& converter,
                     LineEndStyle style, PartBuffers& buffers, OpenLine<Converter>& line,
                     std::size_t& unmapped) {
    constexpr std::size_t ScratchRoom = 4096;
    const std::string_view text = source.PeekText();
    const std::span<char> space = dest.Space();
    const bool direct = space.size() >= TPairTable::TextRoom;
    const std::size_t roomSize = direct ? space.size() : ScratchRoom;
    char* const room = direct ? space.data() : buffers.Room(roomSize);
    const TextStep step =
        converter.ConvertText(PaddedPart{text}, room, roomSize, line.pending, style);
    if (step.taken == 0 && step.written == 0)
        return false;
    unmapped += step.unmapped;
    const std::uint64_t position = dest.Position();
    source.Skip(step.taken);
    if (direct)
        dest.Commit(step.written);
    else
        dest.Write({room, step.written});
    if (step.linesTaken != 0) {
        line.start = position + step.linesWritten;
        line.open = step.taken != step.linesTaken;
    } else {
        line.open = true;
    }
    return true;
}

// By phrase: the whole lines that fit, in one go, from the reader's buffer
// straight into the writer's, as far as the converter can take them as they
// stand; it stops where a line starts. Returns false when it took nothing:
// then the next line goes part by part.
bool ConvertBuffered(TTextReader& source, TTextWriter& dest, const TPhraseConverter& converter,
                     LineEndStyle style, PartBuffers&, OpenLine<TPhraseConverter>& line,
                     std::size_t& unmapped) {
    if (line.open)
        return false;
    const std::span<char> space = dest.Space();
    const std::size_t fitting = TPhraseConverter::LinesFitting(space.size());
    if (fitting == 0)
        return false;
    const std::string_view lines = source.PeekLines(fitting);
    if (lines.empty())
        return false;
    const PhraseLinesStep step =
        converter.ConvertLines(PaddedPart{lines}, space.data(), space.size(), style, unmapped);
    if (step.taken == 0)
        return false;
    dest.Commit(step.written);
    source.Skip(step.taken);
    return true;
}

// Converts the whole source; adds the characters without counterpart to
// `unmapped`. Tells `watch` how far it got once per buffer.
template <typename Converter>
void ConvertLines(TTextReader& source, TTextWriter& dest, TCharsetRewriter& rewriter,
                  const Converter& converter, LineEndStyle style, std::size_t& unmapped,
                  TConversionWatch* watch) {
    PartBuffers buffers;
    OpenLine<Converter> line;
    for (;;) {
        if (!line.open)
            line.start = dest.Position();
        try {
            if (watch != nullptr)
                watch->Passed(source.Passed());
            if (!line.open && source.Eof())
                return;
            // The declaration is searched for a line at a time.
            if (rewriter.Searching() ||
                !ConvertBuffered(source, dest, converter, style, buffers, line, unmapped))
                ConvertLinePart(source, dest, rewriter, converter, style, buffers, line, unmapped);
        } catch (...) {
            // A read that fails inside a line leaves no half line behind.
            dest.Rewind(line.start);
            throw;
        }
    }
}

TMessage TrailingBytesMessage(const ByteString& sourceName, std::uint64_t markOffset) {
    return TMessage(MessageId::TextAfterEndMark, {sourceName, std::to_string(markOffset)});
}

// The names that errors while opening and closing carry; empty when not known.
struct StreamNames {
    ByteString source;
    ByteString dest;
};

TTextReader OpenSource(const ByteString& sourceName, std::size_t bufferSize) {
    try {
        return TTextReader(sourceName, bufferSize);
    } catch (const EInOutError& e) {
        throw e.Named(sourceName);
    }
}

// Closes the destination first, so that a pipe's reader has the whole text
// while the source is read on past an end-of-file mark; a failure closing
// the source is still the one raised, naming its file.
void CloseBoth(TTextReader& source, TTextWriter& dest, const StreamNames& names) {
    std::optional<EInOutError> destFailure;
    try {
        dest.Close();
    } catch (const EInOutError& e) {
        destFailure.emplace(e.Named(names.dest));
    }
    source.ReadPastMark();
    try {
        source.Close();
    } catch (const EInOutError& e) {
        throw e.Named(names.source);
    }
    if (destFailure)
        throw *destFailure;
}

// Through code points: the declaration's lines a line at a time, then what
// the reader's buffer holds in one go; the converter carries what a piece
// cuts off, so the buffers' sizes change nothing.
void ConvertCodePoints(TTextReader& source, TTextWriter& dest, TCharsetRewriter& rewriter,
                       const ConversionOptions& options, std::size_t& unmapped,
                       TConversionWatch* watch) {
    const TUnicodeConverter converter(TUnicodeMap::Program(), CodePointSetup(options));
    UnicodeCarry carry;
    std::string out;
    std::string rewritten;
    while (rewriter.Searching() && !source.Eof()) {
        const LinePart part = source.ReadLinePart();
        rewritten.clear();
        rewriter.RewritePart(part.bytes, rewritten);
        if (part.endsLine) {
            rewriter.FinishLine(rewritten);
            rewritten.append(part.lineEnd);
        }
        converter.Convert(rewritten, out, carry, unmapped);
        dest.Write(out);
        out.clear();
    }
    for (std::string_view text = source.PeekText(); !text.empty(); text = source.PeekText()) {
        converter.Convert(text, out, carry, unmapped);
        source.Skip(text.size());
        dest.Write(out);
        out.clear();
        if (watch != nullptr)
            watch->Passed(source.Passed());
    }
    converter.Finish(out, carry, unmapped);
    dest.Write(out);
}

void ConvertAll(TTextReader& source, TTextWriter& dest, TCharsetRewriter& rewriter,
                const ConversionOptions& options, const Converters& converters,
                std::size_t& unmapped, TConversionWatch* watch) {
    if (ThroughCodePoints(options)) {
        ConvertCodePoints(source, dest, rewriter, options, unmapped, watch);
    } else if (options.byPhrase) {
        const TPhraseConverter phrases(converters.Big5ToGb, converters.GbToBig5, options.direction,
                                       options.localWords ? Vocabulary::Local
                                                          : Vocabulary::Standard);
        ConvertLines(source, dest, rewriter, phrases, options.lineEnds, unmapped, watch);
    } else if (options.direction == ConversionDirection::Big5ToGb)
        ConvertLines(source, dest, rewriter, converters.Big5ToGb, options.lineEnds, unmapped,
                     watch);
    else
        ConvertLines(source, dest, rewriter, converters.GbToBig5, options.lineEnds, unmapped,
                     watch);
}

FileConversion ConvertAndClose(TTextReader& source, TTextWriter& dest, const StreamNames& names,
                               const ConversionOptions& options, const Converters& converters,
                               const ShowMessage& showMessage, TConversionWatch* watch) {
    const Declarations declarations = DeclarationsFor(options);
    TCharsetRewriter rewriter(declarations.labels, declarations.target,
                              ShouldModifyCharset(names.source, options));
    FileConversion result;
    std::optional<WrongStretch> broken;
    try {
        ConvertAll(source, dest, rewriter, options, converters, result.unmapped, watch);
        // What was read may be neither the old text nor the new one.
        if (source.ChangedSinceOpened())
            throw EInOutError::ChangedWhileRead(names.source);
        result.whole = true;
    } catch (const EConversionCancelled&) {
        // Both files close on the way out, and the destination keeps nothing.
        throw;
    } catch (const EInvalidUtf8& e) {
        broken = WrongStretch{TextLooks::NotUtf8, e.Offset()};
    } catch (const EInOutError& e) {
        showMessage(e.FileName().empty() ? names.source : e.FileName(), e.Value());
    } catch (const Exception& e) {
        showMessage(names.source, e.Value());
    } catch (const std::exception& e) {
        showMessage(names.source, TMessage(MessageId::Verbatim, {e.what()}));
    }

    CloseBoth(source, dest, names);
    // Text read as UTF-8 that breaks further on is the wrong input, as text
    // of the other side found further on is.
    if (broken)
        throw EWrongInput(names.source, *broken, options.direction, InputEncoding(options));

    if (const auto mark = source.MarkBeforeMoreBytes(); result.whole && mark)
        showMessage(names.source, TrailingBytesMessage(names.source, *mark));
    return result;
}

// Refuses, before anything is written, a source that looks like another
// kind of text than the direction reads.
void CheckInput(TTextReader& source, const ByteString& sourceName,
                const ConversionOptions& options) {
    if (options.force)
        return;
    TextLooks looks = TextLooks::Unclear;
    const TextEncoding encoding = InputEncoding(options);
    try {
        looks = LooksOfStart(source, encoding);
    } catch (const EInOutError&) {
        // The conversion meets the failed read again and tells it as one
        // inside the file.
        return;
    }
    if (TInputCheck::IsWrongInput(looks, options.direction, encoding))
        throw EWrongInput(sourceName, looks, options.direction, encoding);
}

// Lets `watch` stop the conversion while a read of the source waits for a
// pipe that stays silent.
class WaitingWatched {
  public:
    WaitingWatched(TTextReader& source, const TConversionWatch* watch) : FSource(source) {
        if (watch != nullptr)
            source.WhileWaiting([watch] { watch->Check(); });
    }
    ~WaitingWatched() { FSource.WhileWaiting({}); }
    WaitingWatched(const WaitingWatched&) = delete;
    WaitingWatched& operator=(const WaitingWatched&) = delete;

  private:
    TTextReader& FSource;
};

// Follows the whole text as the source reads it, unless `options` forces
// it, for what the check of the start cannot see. Made before the start is
// read.
class TextFollowing {
  public:
    TextFollowing(TTextReader& source, const ConversionOptions& options)
        : FSource(source), FDirection(options.direction) {
        // Text read as UTF-8 is checked by its reader, sequence by sequence.
        if (options.force || InputEncoding(options) == TextEncoding::Utf8)
            return;
        FCheck.emplace(options.direction);
        source.Watch([this](std::string_view bytes) { FCheck->Add(bytes); });
    }
    ~TextFollowing() { FSource.Watch({}); }
    TextFollowing(const TextFollowing&) = delete;
    TextFollowing& operator=(const TextFollowing&) = delete;

    // Once the text is read: raises EWrongInput for a stretch of it that is
    // the wrong input, saying whether the output has `written` it already.
    void Check(const ByteString& sourceName, bool written) {
        if (!FCheck)
            return;
        if (const auto wrong = FCheck->Finish())
            throw EWrongInput(sourceName, *wrong, FDirection, written);
    }

  private:
    TTextReader& FSource;
    ConversionDirection FDirection;
    std::optional<TWholeTextCheck> FCheck;
};

} // namespace

TextLooks LooksOfStart(TTextReader& source, TextEncoding encoding) {
    TInputCheck check;
    check.Add(source.PeekStart());
    return check.LooksFor(encoding);
}

TextLooks LooksOfFile(const ByteString& fileName, TextEncoding encoding) {
    TTextReader source = OpenSource(fileName, TInputCheck::SampleSize);
    const TextLooks looks = LooksOfStart(source, encoding);
    source.Close();
    return looks;
}

FileConversion ConvertFile(const ByteString& sourceName, const ByteString& destName,
                           const ConversionOptions& options, const Converters& converters,
                           const ShowMessage& showMessage, const BufferSizes& buffers,
                           TConversionWatch* watch,
                           const std::function<void()>& beforeDestination) {
    TTextReader source = OpenSource(sourceName, buffers.read);
    return ConvertInto(source, sourceName, TFileIdentity::Of(sourceName), destName, options,
                       converters, showMessage, buffers, watch, beforeDestination);
}

FileConversion ConvertInto(TTextReader& source, const ByteString& sourceName,
                           const std::optional<TFileIdentity>& sourceIdentity,
                           const ByteString& destName, const ConversionOptions& options,
                           const Converters& converters, const ShowMessage& showMessage,
                           const BufferSizes& buffers, TConversionWatch* watch,
                           const std::function<void()>& beforeDestination) {
    const WaitingWatched waiting(source, watch);
    TextFollowing following(source, options);
    // Should these raise, the caller's source closes on the way out.
    CheckInput(source, sourceName, options);
    if (beforeDestination)
        beforeDestination();
    TDestinationFile destination(destName, sourceIdentity);
    TTextWriter dest(destination.TakeFile(), buffers.write,
                     destination.WritesFromStart() ? FileStart::OurOwn : FileStart::Shared,
                     destName);
    const FileConversion result = ConvertAndClose(source, dest, {sourceName, destName}, options,
                                                  converters, showMessage, watch);
    // A part of the text under the destination's name would look converted,
    // and so would text that turned out to be of the wrong kind.
    if (result.whole) {
        following.Check(sourceName, !destination.WritesFromStart());
        destination.Keep();
    }
    return result;
}

FileConversion ConvertStream(TTextReader& source, TTextWriter& dest, const ByteString& sourceName,
                             const ConversionOptions& options, const Converters& converters,
                             const ShowMessage& showMessage) {
    TextFollowing following(source, options);
    CheckInput(source, sourceName, options);
    const FileConversion result =
        ConvertAndClose(source, dest, {sourceName, {}}, options, converters, showMessage, nullptr);
    // The output has gone out: the wrong text is told at the end.
    if (result.whole)
        following.Check(sourceName, true);
    return result;
}

bool ShouldModifyCharset(const ByteString& fileName, bool charsetBoxTicked) {
    if (!charsetBoxTicked)
        return false;
    ByteString extension = ExtractFileExt(ExtractFileName(fileName));
    for (char& byte : extension) {
        if (byte >= 'a' && byte <= 'z')
            byte = static_cast<char>(byte - ('a' - 'A'));
    }
    return extension == ".HTML" || extension == ".HTM";
}

bool ShouldModifyCharset(const ByteString& fileName, const ConversionOptions& options) {
    switch (options.charset) {
    case CharsetRewrite::Always:
        return true;
    case CharsetRewrite::HtmlFiles:
        return ShouldModifyCharset(fileName, true);
    case CharsetRewrite::Never:
        break;
    }
    return false;
}

TUnicodeConverter::Setup CodePointSetup(const ConversionOptions& options) {
    TUnicodeConverter::Setup setup;
    setup.direction = options.direction;
    setup.from = InputEncoding(options);
    setup.to = OutputEncoding(options);
    setup.byPhrase = options.byPhrase;
    setup.vocabulary = options.localWords ? Vocabulary::Local : Vocabulary::Standard;
    setup.force = options.force;
    setup.lineEnds = options.lineEnds;
    return setup;
}
