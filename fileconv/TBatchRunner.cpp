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

const ByteString NothingConverted = "; nothing was converted.";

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
        throw Exception("The suffix should not contain \"/\".");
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
            throw Exception("The destination folder should not be the source folder.");
    }
    if (!EnsureFolder(folder))
        throw Exception("Cannot create " + folder);
    std::vector<BatchEntry> entries;
    for (const ByteString& source : sources)
        entries.push_back({source, OtherFolderDestination(folder, source)});
    return TBatchRunner(std::move(entries));
}

bool TBatchRunner::Run(ConversionDirection direction, bool charsetBoxTicked,
                       const Converters& converters, const Reporting& reporting) const {
    Check();
    bool everyFileConverted = true;
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        const BatchEntry& entry = FEntries[i];
        if (reporting.progress)
            reporting.progress(i + 1, FEntries.size(), entry.source);
        const ShowMessage show = reporting.showMessage;
        bool whole = false;
        try {
            whole =
                ConvertFile(entry.source, entry.dest, direction,
                            ShouldModifyCharset(entry.source, charsetBoxTicked), converters, show);
        } catch (const EInOutError& e) {
            throw EBatchStopped(e.Message(), e.FileName().empty() ? entry.source : e.FileName(),
                                SourcesFrom(i));
        }
        everyFileConverted &= whole;
        if (whole && reporting.converted)
            reporting.converted(entry.source);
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
                throw EBatchStopped(EInOutError(IoErrorCodes::SharingViolation).Message(),
                                    entry.dest, SourcesFrom(0));
            if (const auto found = sources.find(*identity); found != sources.end())
                throw Exception("The destination of " + entry.source + " is " +
                                FEntries[found->second].source + ", one of the files to convert" +
                                NothingConverted);
        }
        const auto key = KeyOf(entry.dest);
        if (!key)
            continue;
        if (const auto [found, added] = destinations.emplace(*key, i); !added)
            throw Exception(FEntries[found->second].source + " and " + entry.source +
                            " have the same destination " + entry.dest + NothingConverted);
    }
}

std::vector<ByteString> TBatchRunner::SourcesFrom(std::size_t index) const {
    std::vector<ByteString> sources;
    for (std::size_t i = index; i < FEntries.size(); ++i)
        sources.push_back(FEntries[i].source);
    return sources;
}
