#include "TCommandRunner.h"

#include "BIG2GB.h"
#include "EBatchStopped.h"
#include "EInOutError.h"
#include "ExitStatus.h"
#include "GB2BIG.h"
#include "IoErrorCodes.h"
#include "TBatchRunner.h"
#include "TFileHandle.h"
#include "TFileIdentity.h"
#include "TTextReader.h"
#include "TTextWriter.h"
#include "Version.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::string_view StandardInput = "-";
constexpr std::string_view StandardInputName = "standard input";
constexpr std::string_view StandardOutputName = "standard output";

// A copy of a standard descriptor, so that closing it leaves the process's own.
TFileHandle Duplicate(int descriptor, std::string_view name) {
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        throw EInOutError(IoErrorCodes::FromErrno(errno), ByteString(name));
    return TFileHandle(copy);
}

// Standard output may be the source, opened by the shell: no lock of ours
// tells, so the identities are compared.
void CheckNotOwnSource(const std::optional<TFileIdentity>& source) {
    const auto out = TFileIdentity::Of(STDOUT_FILENO);
    if (source && out && *source == *out)
        throw EInOutError(IoErrorCodes::SharingViolation, ByteString(StandardOutputName));
}

TTextReader OpenSource(const ByteString& source) {
    if (source == StandardInput)
        return TTextReader(Duplicate(STDIN_FILENO, StandardInputName));
    try {
        return TTextReader(source);
    } catch (const EInOutError& e) {
        throw EInOutError(e.ErrorCode(), source);
    }
}

// Errors raised while closing standard output name no file of their own.
EInOutError Named(const EInOutError& error, std::string_view fallback) {
    return EInOutError(error.ErrorCode(),
                       error.FileName().empty() ? ByteString(fallback) : error.FileName());
}

} // namespace

TCommandRunner::TCommandRunner(const TCommandLine& commandLine, std::ostream& errors)
    : FCommandLine(commandLine), FErrors(errors) {}

int TCommandRunner::Run() {
    try {
        const CodeTables tables = FCommandLine.Strict() ? CodeTables::Strict : CodeTables::Full;
        TBIG2GB big5ToGb(tables);
        TGB2BIG gbToBig5(tables);
        const Converters converters{big5ToGb, gbToBig5, FCommandLine.Phrases()};
        if (FCommandLine.Batch() == BatchKind::None)
            ConvertSingle(converters);
        else
            ConvertBatch(converters);
    } catch (const EBatchStopped& e) {
        Show(e.FileName(), e.Message());
        ShowNotConverted(e.NotConverted());
        FFailed = true;
    } catch (const EInOutError& e) {
        Show(e.FileName(), e.Message());
        FFailed = true;
    } catch (const Exception& e) {
        Show(e.Message());
        FFailed = true;
    } catch (const std::exception& e) {
        Show(e.what());
        FFailed = true;
    }
    return FFailed ? ExitStatus::Failed : ExitStatus::Converted;
}

void TCommandRunner::ConvertSingle(const Converters& converters) {
    const auto& files = FCommandLine.Files();
    const ByteString source = files.empty() ? ByteString(StandardInput) : files.front();
    const bool fromStandardInput = source == StandardInput;
    const ByteString sourceName = fromStandardInput ? ByteString(StandardInputName) : source;
    const auto sourceIdentity =
        fromStandardInput ? TFileIdentity::Of(STDIN_FILENO) : TFileIdentity::Of(source);
    // Standard input has no extension to go by.
    const bool modifyCharset = fromStandardInput
                                   ? FCommandLine.HtmlCharset()
                                   : ShouldModifyCharset(source, FCommandLine.HtmlCharset());
    const ShowMessage show = [&](const ByteString& message) { Show(sourceName, message); };
    const auto& dest = FCommandLine.Output();
    if (!dest)
        CheckNotOwnSource(sourceIdentity);
    TTextReader reader = OpenSource(source);
    ResetUnmapped(converters);
    bool converted = false;
    if (dest) {
        converted = ConvertInto(reader, sourceName, sourceIdentity, *dest, FCommandLine.Direction(),
                                modifyCharset, converters, show);
    } else {
        TTextWriter writer(Duplicate(STDOUT_FILENO, StandardOutputName));
        try {
            converted = ConvertStream(reader, writer, sourceName, FCommandLine.Direction(),
                                      modifyCharset, converters, show);
        } catch (const EInOutError& e) {
            throw Named(e, StandardOutputName);
        }
    }
    FFailed |= !converted;
    if (converted)
        ShowUnmapped(sourceName, converters);
}

void TCommandRunner::ConvertBatch(const Converters& converters) {
    const auto& files = FCommandLine.Files();
    const TBatchRunner batch =
        FCommandLine.Batch() == BatchKind::SameFolder
            ? TBatchRunner::SameFolder(files, FCommandLine.Suffix(), FCommandLine.Direction())
            : TBatchRunner::OtherFolder(files, FCommandLine.OutputFolder());
    const TBatchRunner::Reporting reporting{
        [this](const ByteString& fileName, const ByteString& message) { Show(fileName, message); },
        [&](std::size_t, std::size_t, const ByteString&) { ResetUnmapped(converters); },
        [&](const ByteString& source) { ShowUnmapped(source, converters); }};
    FFailed |=
        !batch.Run(FCommandLine.Direction(), FCommandLine.HtmlCharset(), converters, reporting);
}

void TCommandRunner::Show(const ByteString& message) {
    FErrors << ProgramName << ": " << message << '\n' << std::flush;
}

void TCommandRunner::Show(const ByteString& fileName, const ByteString& message) {
    if (fileName.empty())
        Show(message);
    else
        Show(fileName + ": " + message);
}

void TCommandRunner::ResetUnmapped(const Converters& converters) {
    converters.Big5ToGb.ResetUnmapped();
    converters.GbToBig5.ResetUnmapped();
}

// Said after each file that converted and had any; the exit status stays as
// it is.
void TCommandRunner::ShowUnmapped(const ByteString& fileName, const Converters& converters) {
    const std::size_t unmapped = converters.Big5ToGb.Unmapped() + converters.GbToBig5.Unmapped();
    if (unmapped == 0)
        return;
    Show(fileName, std::to_string(unmapped) + (unmapped == 1 ? " character" : " characters") +
                       " without counterpart became two spaces");
}

void TCommandRunner::ShowNotConverted(const std::vector<ByteString>& sources) {
    // A line each: names may hold blanks.
    for (const ByteString& source : sources)
        Show(source, "not converted");
}
