/*
 * Carries out a parsed command line. Run builds both converters once, with strict or full tables,
 * and passes them either to ConvertSingle (one source, written to -o or standard output) or to
 * ConvertBatch (a TBatchRunner over listed files and files found in folders). Every message goes
 * through Show, which writes one line to the error stream with the program name and the file name
 * in front. Exceptions stop at Run and become a message. FFailed is shared state: exceptions set
 * it, and so do an incomplete single conversion and a batch that did not convert every file; Run
 * turns it into the exit status.
 */
#include "TCommandRunner.h"

#include "BIG2GB.h"
#include "EBatchStopped.h"
#include "EInOutError.h"
#include "EWrongInput.h"
#include "ExitStatus.h"
#include "FileNames.h"
#include "GB2BIG.h"
#include "TBatchRunner.h"
#include "TFileHandle.h"
#include "TFileIdentity.h"
#include "TFolderScan.h"
#include "TInputCheck.h"
#include "TNotices.h"
#include "TTextReader.h"
#include "TTextWriter.h"
#include "Version.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "-" for standard input as a FILE, standard output as -o.
constexpr std::string_view StandardInput = "-";
constexpr std::string_view StandardInputName = "standard input";
constexpr std::string_view StandardOutputName = "standard output";

// A copy of a standard descriptor, so that closing it leaves the process's own.
TFileHandle Duplicate(int descriptor, std::string_view name, MessageId operation) {
    // F_DUPFD_CLOEXEC returns the lowest free descriptor, marked close-on-exec. On failure, errno
    // and the stream's name go into the error.
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        throw EInOutError::FromSystem(operation, errno, ByteString(name));
    return TFileHandle(copy);
}

// Standard output may be the source, opened by the shell: no lock of ours
// tells, so the identities are compared.
void CheckNotOwnSource(const std::optional<TFileIdentity>& source) {
    // Either identity may be missing, and then no comparison is made and the check passes.
    const auto out = TFileIdentity::Of(STDOUT_FILENO);
    if (source && out && *source == *out)
        throw EInOutError::SameFile(ByteString(StandardOutputName));
}

// A named file's opening error gets that name attached; standard input is duplicated instead of
// opened.
TTextReader OpenSource(const ByteString& source) {
    if (source == StandardInput)
        return TTextReader(
            Duplicate(STDIN_FILENO, StandardInputName, MessageId::OpeningForReading));
    try {
        return TTextReader(source);
    } catch (const EInOutError& e) {
        throw e.Named(source);
    }
}

// Errors raised while closing standard output name no file of their own.
EInOutError Named(const EInOutError& error, std::string_view fallback) {
    // An error that already names a file keeps that name; only an unnamed one gets the fallback.
    return error.FileName().empty() ? error.Named(ByteString(fallback)) : error;
}

} // namespace

TCommandRunner::TCommandRunner(const TCommandLine& commandLine, std::ostream& errors)
    : FCommandLine(commandLine), FErrors(errors) {}

// Each handler shows its message and sets FFailed. Those that carry a file name pass it to Show,
// and the last two show no name.
int TCommandRunner::Run() {
    // A file put back from what a stopped run left is told as any message.
    TNotices::SetTeller(
        [this](const ByteString& fileName, const TMessage& message) { Show(fileName, message); });
    try {
        // Both directions are built with the same tables, although only the direction in the
        // options is used.
        const CodeTables tables =
            FCommandLine.Options().strict ? CodeTables::Strict : CodeTables::Full;
        TBIG2GB big5ToGb(tables);
        TGB2BIG gbToBig5(tables);
        const Converters converters{big5ToGb, gbToBig5};
        if (FCommandLine.Batch() == BatchKind::None)
            ConvertSingle(converters);
        else
            ConvertBatch(converters);
    } catch (const EBatchStopped& e) {
        Show(e.FileName(), e.Value());
        ShowNotConverted(e.NotConverted());
        FFailed = true;
    } catch (const EInOutError& e) {
        Show(e.FileName(), e.Value());
        FFailed = true;
    } catch (const EWrongInput& e) {
        Show(e.FileName(), e.Value());
        FFailed = true;
    } catch (const Exception& e) {
        Show({}, e.Value());
        FFailed = true;
    } catch (const std::exception& e) {
        Show({}, TMessage(MessageId::Verbatim, {e.what()}));
        FFailed = true;
    }
    return FFailed ? ExitStatus::Failed : ExitStatus::Converted;
}

void TCommandRunner::ConvertSingle(const Converters& converters) {
    const auto& files = FCommandLine.Files();
    // No FILE means standard input, the same as "-".
    const ByteString source = files.empty() ? ByteString(StandardInput) : files.front();
    const bool fromStandardInput = source == StandardInput;
    const ByteString sourceName = fromStandardInput ? ByteString(StandardInputName) : source;
    // The identity is taken before opening: from the descriptor for standard input, from the path
    // otherwise.
    const auto sourceIdentity =
        fromStandardInput ? TFileIdentity::Of(STDIN_FILENO) : TFileIdentity::Of(source);
    // A copy, because standard input has its charset setting changed below.
    ConversionOptions options = FCommandLine.Options();
    // Standard input has no extension to go by.
    if (fromStandardInput && options.charset == CharsetRewrite::HtmlFiles)
        options.charset = CharsetRewrite::Always;
    const ShowMessage show = [&](const ByteString& fileName, const TMessage& message) {
        Show(fileName, message);
    };
    // "-o -" is standard output, as a missing -o.
    const auto& output = FCommandLine.Output();
    // "-o -" ends up the same as no -o: dest is empty and output goes to standard output.
    const std::optional<ByteString> dest =
        output && *output != StandardInput ? output : std::optional<ByteString>();
    // The check runs only when writing to standard output; with a named destination it is skipped
    // here.
    if (!dest)
        CheckNotOwnSource(sourceIdentity);
    TTextReader reader = OpenSource(source);
    FileConversion result;
    if (dest) {
        result = ConvertInto(reader, sourceName, sourceIdentity, *dest, options, converters, show);
    } else {
        TTextWriter writer(
            Duplicate(STDOUT_FILENO, StandardOutputName, MessageId::OpeningForWriting),
            TTextWriter::DefaultBufferSize, FileStart::Shared, ByteString(StandardOutputName));
        try {
            result = ConvertStream(reader, writer, sourceName, options, converters, show);
        } catch (const EInOutError& e) {
            throw Named(e, StandardOutputName);
        }
    }
    // An incomplete conversion fails the run without throwing. The unmapped count is reported only
    // for a whole conversion.
    FFailed |= !result.whole;
    if (result.whole)
        ShowUnmapped(sourceName, result.unmapped);
}

void TCommandRunner::ConvertBatch(const Converters& converters) {
    const std::vector<BatchSource> sources = BatchSources();
    const ConversionOptions& options = FCommandLine.Options();
    TBatchRunner batch =
        FCommandLine.Batch() == BatchKind::SameFolder
            ? TBatchRunner::SameFolder(sources, FCommandLine.Suffix(), options.direction)
            : TBatchRunner::OtherFolder(sources, FCommandLine.OutputFolder());
    const auto show = [this](const ByteString& fileName, const TMessage& message) {
        Show(fileName, message);
    };
    // The four callbacks of Reporting, in order: the second is left empty, and the third reports
    // unmapped characters only for files converted whole.
    const TBatchRunner::Reporting reporting{
        show,
        {},
        [this](const ByteString& source, const FileConversion& result) {
            if (result.whole)
                ShowUnmapped(source, result.unmapped);
        },
        show};
    const BatchSummary summary = batch.Run(options, converters, reporting);
    // A fully converted batch adds no summary line and leaves FFailed as it is.
    if (summary.EveryFileConverted())
        return;
    FFailed = true;
    Show({}, TMessage(MessageId::BatchCountLine,
                      {std::to_string(summary.converted), std::to_string(summary.leftOut.size()),
                       std::to_string(summary.failed.size())}));
}

// The files as given, and with -r those under each folder among them.
std::vector<BatchSource> TCommandRunner::BatchSources() const {
    // A file that is not a folder, or whose stat fails, or any file when -r is off, is listed as
    // given; an unreadable one fails later, when it is converted.
    std::vector<BatchSource> sources;
    const TFolderScan scan(FCommandLine.Options().folderPatterns);
    for (const ByteString& file : FCommandLine.Files()) {
        struct stat status {};
        if (!FCommandLine.Options().recursive || ::stat(file.c_str(), &status) != 0 ||
            !S_ISDIR(status.st_mode)) {
            sources.push_back(BatchSource::Listed(file));
            continue;
        }
        // The prefix length goes with each found name, so the batch knows which part of the path
        // is the folder that was given.
        const std::size_t prefixLength = TFolderScan::FolderPrefix(file).size();
        scan.Scan(file, [&](const ByteString& name) {
            sources.push_back(BatchSource::Found(name, prefixLength));
        });
    }
    return sources;
}

// Both the file name and the message text pass through ShownName before they are written.
void TCommandRunner::Show(const ByteString& fileName, const TMessage& message) {
    // Names may hold line ends: each message stays on its own line.
    FErrors << ProgramName << ": ";
    if (!fileName.empty())
        FErrors << ShownName(fileName) << ": ";
    FErrors << ShownName(message.Text());
    // Only wrong-input messages get a hint. The UTF-8 kind gets the two-option hint, naming the
    // message's last argument; every other kind suggests --force.
    if (message.Id() == MessageId::WrongInput || message.Id() == MessageId::WrongInputFrom) {
        // A start of UTF-8 given for the direction's side has a better way out.
        const auto& arguments = message.Arguments();
        if (message.Id() == MessageId::WrongInput &&
            arguments.front() == TInputCheck::KindName(TextLooks::Utf8))
            FErrors << " (--from utf-8 reads it as UTF-8, --force converts it as "
                    << arguments.back() << ")";
        else
            FErrors << " (--force converts it)";
    }
    FErrors << '\n' << std::flush;
}

// Said after each file that converted and had any; the exit status stays as
// it is.
void TCommandRunner::ShowUnmapped(const ByteString& fileName, std::size_t unmapped) {
    // Zero is silent, exactly one has its own wording, and more are reported with the count.
    if (unmapped == 0)
        return;
    Show(fileName, unmapped == 1 ? TMessage(MessageId::OneUnmapped)
                                 : TMessage(MessageId::Unmapped, {std::to_string(unmapped)}));
}

void TCommandRunner::ShowNotConverted(const std::vector<ByteString>& sources) {
    // A line each: names may hold blanks.
    for (const ByteString& source : sources)
        Show(source, TMessage(MessageId::NotConverted));
}
