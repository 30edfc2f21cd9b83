#include "TReplacementGroup.h"

#include "IoErrorCodes.h"
#include "NewFiles.h"
#include "TNotices.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

thread_local TReplacementGroup* CurrentGroup = nullptr;

// At most this many texts or bytes wait at once: what a stop takes back.
constexpr std::size_t MaxTexts = 1000;
constexpr std::size_t MaxBytes = 64 * 1024 * 1024;
// A text this large has its writeback started as soon as it is finished, so
// that the disk writes it while the next is converted. A smaller one waits
// for the group's sync, which writes many in one go: starting each by itself
// costs more than its write, above all where every start is a trip to a
// virtual machine's host.
constexpr std::size_t EarlyWritebackFrom = 256 * 1024;

// The descriptors a group may hold: half of what the process may open, less
// what the rest of it needs; none where that is too few to be worth it.
std::size_t DescriptorBudget() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    const auto half = static_cast<std::size_t>(limit.rlim_cur / 2);
    return half > 64 ? half - 32 : 0;
}

// Waits for what `descriptor` has still to write: 0 or the errno of a write
// that failed, which a sync of the whole file system need not tell.
int WrittenWithoutError(int descriptor) {
    const unsigned all =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    while (::sync_file_range(descriptor, 0, 0, all) != 0) {
        if (errno == EINTR)
            continue;
        return errno == ESPIPE || errno == EINVAL ? 0 : errno;
    }
    return 0;
}

// Syncs the file system of each text once: 0 or an errno, by device.
std::map<dev_t, int> SyncFileSystems(const std::vector<TFinishedText>& texts) {
    std::map<dev_t, int> results;
    for (const TFinishedText& text : texts) {
        struct stat status {};
        if (::fstat(text.Descriptor(), &status) != 0 || results.contains(status.st_dev))
            continue;
        int error = ::syncfs(text.Descriptor()) == 0 ? 0 : errno;
        // Without syncfs each file of it is synced by itself.
        if (error == ENOSYS)
            error = -1;
        results[status.st_dev] = error;
    }
    return results;
}

int SyncText(const TFinishedText& text, const std::map<dev_t, int>& synced) {
    struct stat status {};
    if (::fstat(text.Descriptor(), &status) != 0)
        return errno;
    const auto found = synced.find(status.st_dev);
    if (found == synced.end() || found->second < 0)
        return SyncFile(text.Descriptor());
    if (found->second != 0)
        return found->second;
    return WrittenWithoutError(text.Descriptor());
}

} // namespace

TReplacementGroup::TReplacementGroup() : FMaxDescriptors(DescriptorBudget()), FOuter(CurrentGroup) {
    CurrentGroup = this;
}

TReplacementGroup::~TReplacementGroup() {
    CurrentGroup = FOuter;
    for (const Failure& failure : Commit())
        TNotices::Tell(failure.name, failure.error.Value());
}

TReplacementGroup* TReplacementGroup::Current() {
    TReplacementGroup* group = CurrentGroup;
    return group != nullptr && group->FMaxDescriptors > 0 ? group : nullptr;
}

void TReplacementGroup::Add(TFinishedText text) {
    struct stat status {};
    if (::fstat(text.Descriptor(), &status) == 0) {
        const auto size = static_cast<std::size_t>(status.st_size);
        FBytes += size;
        if (size >= EarlyWritebackFrom)
            text.StartWriteback();
    }
    FDescriptors += text.Replaces() ? 2 : 1;
    if (::fstat(text.Folder()->Descriptor(), &status) == 0) {
        const auto [found, added] =
            FFolders.emplace(std::pair(status.st_dev, status.st_ino), text.Folder());
        if (added)
            ++FDescriptors;
        else
            text.ShareFolder(found->second);
    }
    FTexts.push_back(std::move(text));
}

bool TReplacementGroup::Full() const {
    return FTexts.size() >= MaxTexts || FBytes >= MaxBytes || FDescriptors + 3 > FMaxDescriptors;
}

std::vector<TReplacementGroup::Failure> TReplacementGroup::Commit() {
    std::vector<Failure> failures;
    if (FTexts.empty())
        return failures;
    // The old files of one group at most are held open besides this one's.
    FCloser.Wait();
    // Every text on the disk before the first of them has its name.
    const std::map<dev_t, int> synced = SyncFileSystems(FTexts);
    std::vector<TFileHandle> replaced;
    for (TFinishedText& text : FTexts) {
        try {
            if (const int error = SyncText(text, synced))
                throw EInOutError::FromSystem(MessageId::FinishingFile, error, text.ShownName());
            text.Place();
            if (TFileHandle old = text.TakeReplaced(); old.IsOpen())
                replaced.push_back(std::move(old));
        } catch (const EInOutError& e) {
            text.Drop();
            failures.push_back({text.ShownName(), e});
        }
    }
    // The names on the disk too.
    for (const auto& [identity, folder] : FFolders)
        (void)SyncFolder(folder->Descriptor());
    FCloser.Close(std::move(replaced));
    FTexts.clear();
    FFolders.clear();
    FBytes = 0;
    FDescriptors = 0;
    return failures;
}
