#include "TBatchRunner.h"

#include "BatchNames.h"
#include "EBatchStopped.h"
#include "EInOutError.h"
#include "Exception.h"
#include "FileNames.h"
#include "IoErrorCodes.h"
#include "TFileIdentity.h"

#include <map>
#include <optional>
#include <sys/stat.h>
#include <tuple>

namespace {

ByteString FolderOf(const ByteString& fileName) {
    const ByteString folder = ExtractFilePath(fileName);
    return folder.empty() ? ByteString(".") : folder;
}

// What two destinations that are the same file share: the file, or, for one
// that does not exist yet, its folder and name. None for a device or pipe,
// which any number of entries may write.
using DestinationKey = std::tuple<std::optional<TFileIdentity>, ByteString>;

std::optional<DestinationKey> KeyOf(const ByteString& dest) {
    if (const auto file = TFileIdentity::Of(dest))
        return DestinationKey{file, {}};
    struct stat status {};
    if (::stat(dest.c_str(), &status) == 0)
        return std::nullopt;
    const ByteString folder = FolderOf(dest);
    if (const auto identity = TFileIdentity::OfFolder(folder))
        return DestinationKey{identity, ExtractFileName(dest)};
    return DestinationKey{std::nullopt, dest};
}

} // namespace

TBatchRunner TBatchRunner::SameFolder(const std::vector<ByteString>& sources,
                                      const ByteString& typedSuffix,
                                      ConversionDirection direction) {
    const ByteString suffix = BatchSuffix(typedSuffix, direction);
    // A "/" would put the destination into another folder.
    if (suffix.find('/') != ByteString::npos)
        throw Exception(TMessage(MessageId::SuffixHoldsSlash));
    std::vector<BatchEntry> entries;
    for (const ByteString& source : sources)
        entries.push_back({source, SameFolderDestination(source, suffix)});
    return TBatchRunner(std::move(entries));
}

TBatchRunner TBatchRunner::OtherFolder(const std::vector<ByteString>& sources,
                                       const ByteString& fieldText) {
    const ByteString folder = DestinationFolder(fieldText);
    // As the window always did, only the first source's folder is compared.
    if (!sources.empty()) {
        const ByteString sourceFolder = ExtractFilePath(sources.front());
        const auto identity = TFileIdentity::OfFolder(folder);
        if (::SameFolder(folder, sourceFolder) ||
            (identity && identity == TFileIdentity::OfFolder(FolderOf(sources.front()))))
            throw Exception(TMessage(MessageId::DestinationIsSourceFolder));
    }
    if (!EnsureFolder(folder))
        throw Exception(TMessage(MessageId::CannotCreateFolder, {folder}));
    std::vector<BatchEntry> entries;
    for (const ByteString& source : sources)
        entries.push_back({source, OtherFolderDestination(folder, source)});
    return TBatchRunner(std::move(entries));
}

bool TBatchRunner::Run(const ConversionOptions& options, const Converters& converters,
                       const Reporting& reporting) const {
    Check();
    bool everyFileConverted = true;
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        const BatchEntry& entry = FEntries[i];
        if (reporting.progress)
            reporting.progress(i + 1, FEntries.size(), entry.source);
        const ShowMessage show = [&](const TMessage& message) {
            reporting.showMessage(entry.source, message);
        };
        FileConversion result;
        try {
            result = ConvertFile(entry.source, entry.dest, options, converters, show);
        } catch (const EInOutError& e) {
            throw EBatchStopped(e.Value(), e.FileName().empty() ? entry.source : e.FileName(),
                                SourcesFrom(i));
        }
        everyFileConverted &= result.whole;
        if (reporting.finished)
            reporting.finished(entry.source, result);
    }
    return everyFileConverted;
}

void TBatchRunner::Check() const {
    std::map<TFileIdentity, std::size_t> sources;
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        if (const auto identity = TFileIdentity::Of(FEntries[i].source))
            sources.emplace(*identity, i);
    }
    std::map<DestinationKey, std::size_t> destinations;
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        const BatchEntry& entry = FEntries[i];
        if (const auto identity = TFileIdentity::Of(entry.dest)) {
            // Its own source under another name: refused as opening it would be.
            if (identity == TFileIdentity::Of(entry.source))
                throw EBatchStopped(EInOutError(IoErrorCodes::SharingViolation).Value(), entry.dest,
                                    SourcesFrom(0));
            if (const auto found = sources.find(*identity); found != sources.end())
                throw Exception(TMessage(MessageId::DestinationIsListedSource,
                                         {entry.source, FEntries[found->second].source}));
        }
        const auto key = KeyOf(entry.dest);
        if (!key)
            continue;
        if (const auto [found, added] = destinations.emplace(*key, i); !added)
            throw Exception(TMessage(MessageId::SharedDestination,
                                     {FEntries[found->second].source, entry.source, entry.dest}));
    }
}

std::vector<ByteString> TBatchRunner::SourcesFrom(std::size_t index) const {
    std::vector<ByteString> sources;
    for (std::size_t i = index; i < FEntries.size(); ++i)
        sources.push_back(FEntries[i].source);
    return sources;
}
