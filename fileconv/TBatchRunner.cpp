#include "TBatchRunner.h"

#include "BatchNames.h"
#include "EBatchStopped.h"
#include "EInOutError.h"
#include "EWrongInput.h"
#include "Exception.h"
#include "FileLinks.h"
#include "FileNames.h"
#include "IoErrorCodes.h"
#include "TFileIdentity.h"
#include "TReplacementGroup.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace {

ByteString FolderOf(const ByteString& fileName) {
    const ByteString folder = ExtractFilePath(fileName);
    return folder.empty() ? ByteString(".") : folder;
}

// What two destinations that are the same file share: the file, or, for one
// that does not exist yet, the folder and name its links end at. None for a
// device or pipe, which any number of entries may write.
using DestinationKey = std::tuple<std::optional<TFileIdentity>, ByteString>;

std::optional<DestinationKey> KeyOf(const ByteString& dest) {
    if (const auto file = TFileIdentity::Of(dest))
        return DestinationKey{file, {}};
    ByteString target;
    if (FollowLinks(dest, target) != 0 || DescriptorNamed(target))
        return std::nullopt;
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0)
        return std::nullopt;
    const ByteString folder = FolderOf(target);
    if (const auto identity = TFileIdentity::OfFolder(folder))
        return DestinationKey{identity, ExtractFileName(target)};
    return DestinationKey{std::nullopt, target};
}

// Whether the file system can take the name: no part longer than its folder
// allows, nor the whole longer than a path may be.
bool NameFits(const ByteString& fileName) {
    if (fileName.size() >= PATH_MAX)
        return false;
    const long pathconfMax = ::pathconf(FolderOf(fileName).c_str(), _PC_NAME_MAX);
    const auto nameMax = static_cast<std::size_t>(pathconfMax > 0 ? pathconfMax : NAME_MAX);
    std::size_t start = 0;
    while (start <= fileName.size()) {
        const std::size_t slash = std::min(fileName.find('/', start), fileName.size());
        if (slash - start > nameMax)
            return false;
        start = slash + 1;
    }
    return true;
}

std::vector<BatchSource> Listed(const std::vector<ByteString>& names) {
    std::vector<BatchSource> sources;
    sources.reserve(names.size());
    for (const ByteString& name : names)
        sources.push_back(BatchSource::Listed(name));
    return sources;
}

// A folder's real name, links followed; for one that does not exist yet,
// its nearest existing folder's real name and the rest as written.
ByteString RealFolderName(ByteString folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty())
        folder = ".";
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
        ByteString name = real;
        std::free(real);
        return name;
    }
    const auto slash = folder.rfind('/');
    if (errno != ENOENT || slash == ByteString::npos)
        return folder;
    const ByteString parent =
        RealFolderName(slash == 0 ? ByteString("/") : folder.substr(0, slash));
    return (parent == "/" ? parent : parent + "/") + folder.substr(slash + 1);
}

// `folder` and each folder above it up to the root, by identity: a folder
// reached through a link or a bind mount is the one it shows. Of a folder
// not made yet, the folders above it.
std::vector<TFileIdentity> FoldersAlong(const ByteString& folder) {
    ByteString path = RealFolderName(folder);
    if (!path.starts_with('/')) {
        if (char* current = ::getcwd(nullptr, 0)) {
            path = ByteString(current) + "/" + path;
            std::free(current);
        }
    }
    std::vector<TFileIdentity> folders;
    for (;;) {
        if (const auto identity = TFileIdentity::OfFolder(path))
            folders.push_back(*identity);
        const auto slash = path.rfind('/');
        if (path == "/" || slash == ByteString::npos)
            return folders;
        path = slash == 0 ? ByteString("/") : path.substr(0, slash);
    }
}

bool Holds(const std::vector<TFileIdentity>& folders, const TFileIdentity& folder) {
    return std::find(folders.begin(), folders.end(), folder) != folders.end();
}

// The added folder as the user named it.
ByteString ShownFolder(const ByteString& prefix) {
    return prefix.size() > 1 ? prefix.substr(0, prefix.size() - 1) : prefix;
}

// The destination folder may not lie inside a folder whose files are
// converted, where the next run would find the destinations, nor hold one.
// Folders are compared by identity along their paths, so that neither a
// link nor a bind mount hides an overlap, and a sibling whose name begins
// with the added folder's (tree and tree-gb) is none.
void CheckNoOverlap(const ByteString& folder, const std::vector<BatchSource>& sources) {
    const std::vector<TFileIdentity> destinationPath = FoldersAlong(folder);
    const std::optional<TFileIdentity> destination = TFileIdentity::OfFolder(folder);
    std::set<ByteString> seen;
    ByteString last;
    for (const BatchSource& source : sources) {
        // A folder's files follow one another: most are passed over here.
        if (!source.found || (source.baseLength == last.size() && source.name.starts_with(last)))
            continue;
        last = source.name.substr(0, source.baseLength);
        if (!seen.insert(last).second)
            continue;
        const ByteString& prefix = last;
        const std::optional<TFileIdentity> added = TFileIdentity::OfFolder(prefix);
        if (!added)
            continue;
        if (added == destination)
            throw Exception(TMessage(MessageId::DestinationIsSourceFolder));
        if (Holds(destinationPath, *added))
            throw Exception(
                TMessage(MessageId::DestinationInsideSourceFolder, {ShownFolder(prefix)}));
        if (destination && Holds(FoldersAlong(prefix), *destination))
            throw Exception(
                TMessage(MessageId::SourceFolderInsideDestination, {ShownFolder(prefix)}));
    }
}

// Makes the folder `folder` and those above it, down from the level at
// `keptLength`, which is there.
void MakeFolders(const ByteString& folder, std::size_t keptLength) {
    for (auto slash = folder.find('/', keptLength); slash != ByteString::npos;
         slash = folder.find('/', slash + 1)) {
        const ByteString level = folder.substr(0, slash);
        if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) {
            const int error = errno;
            throw EInOutError(IoErrorCodes::FromOpenErrno(error, level), MessageId::CreatingFolder,
                              error, level);
        }
    }
}

} // namespace

BatchSource BatchSource::Listed(const ByteString& name) {
    return {name, ExtractFilePath(name).size(), false};
}

BatchSource BatchSource::Found(const ByteString& name, std::size_t folderPrefixLength) {
    return {name, folderPrefixLength, true};
}

TBatchRunner TBatchRunner::SameFolder(const std::vector<BatchSource>& sources,
                                      const ByteString& typedSuffix,
                                      ConversionDirection direction) {
    const ByteString suffix = BatchSuffix(typedSuffix, direction);
    // A "/" would put the destination into another folder.
    if (suffix.find('/') != ByteString::npos)
        throw Exception(TMessage(MessageId::SuffixHoldsSlash));
    std::vector<BatchEntry> entries;
    entries.reserve(sources.size());
    for (const BatchSource& source : sources)
        entries.push_back(
            {source.name, SameFolderDestination(source.name, suffix), source.baseLength});
    return TBatchRunner(std::move(entries), {});
}

TBatchRunner TBatchRunner::SameFolder(const std::vector<ByteString>& sources,
                                      const ByteString& typedSuffix,
                                      ConversionDirection direction) {
    return SameFolder(Listed(sources), typedSuffix, direction);
}

TBatchRunner TBatchRunner::OtherFolder(const std::vector<BatchSource>& sources,
                                       const ByteString& fieldText) {
    const ByteString folder = DestinationFolder(fieldText);
    // As the window always did, only the first source's folder is compared.
    if (!sources.empty()) {
        const ByteString& first = sources.front().name;
        const ByteString sourceFolder = ExtractFilePath(first);
        const auto identity = TFileIdentity::OfFolder(folder);
        if (::SameFolder(folder, sourceFolder) ||
            (identity && identity == TFileIdentity::OfFolder(FolderOf(first))))
            throw Exception(TMessage(MessageId::DestinationIsSourceFolder));
    }
    CheckNoOverlap(folder, sources);
    if (!FolderExistsOrCanBeMade(folder))
        throw Exception(TMessage(MessageId::CannotCreateFolder, {folder}));
    std::vector<BatchEntry> entries;
    entries.reserve(sources.size());
    for (const BatchSource& source : sources)
        entries.push_back(
            {source.name, folder + source.name.substr(source.baseLength), source.baseLength});
    return TBatchRunner(std::move(entries), folder);
}

TBatchRunner TBatchRunner::OtherFolder(const std::vector<ByteString>& sources,
                                       const ByteString& fieldText) {
    return OtherFolder(Listed(sources), fieldText);
}

BatchSummary TBatchRunner::Run(const ConversionOptions& options, const Converters& converters,
                               const Reporting& reporting, TConversionWatch* watch) const {
    Check();
    // Stopped during the checks: nothing is made.
    if (watch != nullptr)
        watch->Passed(0);
    CreateFolder();
    BatchSummary summary;
    ByteString made = FFolder;
    // New and replaced files are put in place a group at a time; `waiting`
    // are the entries whose texts wait in the group.
    TReplacementGroup group;
    std::vector<std::size_t> waiting;
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        const BatchEntry& entry = FEntries[i];
        if (watch != nullptr)
            watch->Passed(0);
        if (reporting.progress)
            reporting.progress(i + 1, FEntries.size(), entry);
        // Why a file that did not convert whole failed; after a whole one, a
        // note, such as bytes after an end-of-file mark, which is no failure.
        std::optional<TMessage> shown;
        const ShowMessage show = [&](const ByteString& fileName, const TMessage& message) {
            if (!shown)
                shown = message;
            if (reporting.showMessage)
                reporting.showMessage(fileName, message);
        };
        FileConversion result;
        try {
            result = ConvertFile(entry.source, entry.dest, options, converters, show, {}, watch,
                                 [&] { MakeFolderOf(entry, made); });
        } catch (const EInOutError& e) {
            // A file that failed inside its conversion too is told once.
            if (summary.failed.empty() || summary.failed.back().fileName != entry.source)
                summary.failed.push_back({entry.source, e.Value()});
            if (reporting.showMessage)
                reporting.showMessage(e.FileName().empty() ? entry.source : e.FileName(),
                                      e.Value());
            continue;
        } catch (const EWrongInput& e) {
            // Text of the wrong kind, unless forced: nothing of it was
            // written, and the batch goes on.
            if (reporting.leftOut)
                reporting.leftOut(entry.source, e.Value());
            summary.leftOut.push_back({entry.source, e.Value()});
            continue;
        }
        if (result.whole)
            waiting.push_back(i);
        if (reporting.finished)
            reporting.finished(entry.source, result);
        summary.converted += result.whole ? 1 : 0;
        if (!result.whole)
            summary.failed.push_back(
                {entry.source, shown.value_or(TMessage(MessageId::NotConverted))});
        else if (shown)
            summary.notes.push_back({entry.source, *shown});
        if (group.Full())
            PutInPlace(group, waiting, i + 1);
    }
    PutInPlace(group, waiting, FEntries.size());
    return summary;
}

// A text that could not be put in place ends the batch as an error while
// closing its file would have; its source is not converted, nor those from
// `next` on.
void TBatchRunner::PutInPlace(TReplacementGroup& group, std::vector<std::size_t>& waiting,
                              std::size_t next) const {
    const std::vector<TReplacementGroup::Failure> failures = group.Commit();
    const std::vector<std::size_t> entries = std::exchange(waiting, {});
    if (failures.empty())
        return;
    std::vector<ByteString> notConverted;
    for (const TReplacementGroup::Failure& failure : failures) {
        for (const std::size_t i : entries) {
            if (FEntries[i].dest == failure.name)
                notConverted.push_back(FEntries[i].source);
        }
    }
    const std::vector<ByteString> rest = SourcesFrom(next);
    notConverted.insert(notConverted.end(), rest.begin(), rest.end());
    throw EBatchStopped(failures.front().error.Value(), failures.front().name, notConverted);
}

// The folders between the destination folder and a mirrored destination are
// made only now, once the whole batch has passed its checks. `made` is the
// last folder known to be there: a folder's files follow one another.
void TBatchRunner::MakeFolderOf(const BatchEntry& entry, ByteString& made) const {
    if (FFolder.empty())
        return;
    const ByteString folder = ExtractFilePath(entry.dest);
    if (folder.size() <= FFolder.size() || folder == made)
        return;
    MakeFolders(folder, FFolder.size());
    made = folder;
}

void TBatchRunner::CreateFolder() const {
    if (!FFolder.empty() && !EnsureFolder(FFolder))
        throw Exception(TMessage(MessageId::CannotCreateFolder, {FFolder}));
}

void TBatchRunner::CheckNameLengths() const {
    for (const BatchEntry& entry : FEntries) {
        for (const ByteString* name : {&entry.source, &entry.dest}) {
            if (!NameFits(*name))
                throw EBatchStopped(TMessage(MessageId::FileNameTooLong), *name, SourcesFrom(0));
        }
    }
}

void TBatchRunner::Check() const {
    CheckNameLengths();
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
                throw EBatchStopped(EInOutError::SameFile(entry.dest).Value(), entry.dest,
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
