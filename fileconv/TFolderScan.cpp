/*
 * Walks a folder tree depth first and reports each file whose name matches one of the patterns.
 * The constructor splits the pattern text once. Scan turns the folder into a prefix ending in "/"
 * and hands it to ScanFolder. ScanFolder reads a folder's entries whole, keeps its subfolders and
 * matching files, sorts them by name and then visits them in that order, recursing into each
 * subfolder. A folder that cannot be opened or read raises EInOutError.
 */
#include "TFolderScan.h"

#include "EInOutError.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

char Lower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A')) : byte;
}

bool IsBlank(char byte) {
    return byte == ' ' || byte == '\t';
}

// Only spaces and tabs are stripped, from both ends: " *.txt\t" becomes "*.txt".
ByteString Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return ByteString(text);
}

// " *.txt ; ;*.htm" gives "*.txt" and "*.htm": blank pieces are dropped, and the last piece runs
// to the end.
std::vector<ByteString> SplitPatterns(std::string_view text) {
    std::vector<ByteString> patterns;
    while (true) {
        // On the last piece `end` is npos, so substr takes the rest of the text and the loop
        // returns after pushing it.
        const auto end = text.find(';');
        if (ByteString pattern = Trimmed(text.substr(0, end)); !pattern.empty())
            patterns.push_back(std::move(pattern));
        if (end == std::string_view::npos)
            return patterns;
        text.remove_prefix(end + 1);
    }
}

// Glob matching with one place to go back to: the last "*" seen takes one
// byte more each time the rest fails.
bool GlobMatches(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t starName = 0;
    // Trace of "*.t?t" against "a.txt": the star is taken with starName 0. "." fails against "a",
    // so the star takes "a" and matching resumes at n 1. Then ".", "t", "?" against "x", and "t"
    // match, and p ends at 5, the pattern's size.
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "abc*" matches "abc".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

enum class EntryKind { Other, File, Folder };

// What a folder entry is. A link counts as the file it leads to; one to a
// folder, or to nothing, is not followed.
EntryKind KindOf(const ByteString& path, unsigned char type) {
    // d_type is DT_UNKNOWN when the file system does not fill it; lstat then tells a link from
    // anything else.
    if (type == DT_REG)
        return EntryKind::File;
    if (type == DT_DIR)
        return EntryKind::Folder;
    struct stat status {};
    if (type == DT_UNKNOWN) {
        if (::lstat(path.c_str(), &status) != 0)
            return EntryKind::Other;
        if (S_ISDIR(status.st_mode))
            return EntryKind::Folder;
        if (S_ISREG(status.st_mode))
            return EntryKind::File;
        if (!S_ISLNK(status.st_mode))
            return EntryKind::Other;
    } else if (type != DT_LNK) {
        return EntryKind::Other;
    }
    // stat follows the link. Only a regular file at its end counts; a link to a folder or to
    // nothing gives Other.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? EntryKind::File
                                                                         : EntryKind::Other;
}

// Makes closedir run on every way out of the reading block, including the throw after a failed
// read.
struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

struct Entry {
    ByteString name;
    bool folder;
    bool operator<(const Entry& other) const { return name < other.name; }
};

} // namespace

// A text of only blanks and ";" also gives the defaults.
TFolderScan::TFolderScan(const ByteString& patterns) : FPatterns(SplitPatterns(patterns)) {
    if (FPatterns.empty())
        FPatterns = SplitPatterns(DefaultPatterns);
}

bool TFolderScan::Matches(const ByteString& fileName) const {
    return std::any_of(FPatterns.begin(), FPatterns.end(),
                       [&](const ByteString& pattern) { return GlobMatches(pattern, fileName); });
}

ByteString TFolderScan::FolderPrefix(const ByteString& folder) {
    if (folder.empty())
        return "./";
    // "docs" becomes "docs/", "docs/" stays as it is, and an empty folder becomes "./".
    return folder.back() == '/' ? folder : folder + '/';
}

void TFolderScan::Scan(const ByteString& folder,
                       const std::function<void(const ByteString& fileName)>& found) const {
    ScanFolder(FolderPrefix(folder), found);
}

void TFolderScan::ScanFolder(const ByteString& prefix,
                             const std::function<void(const ByteString& fileName)>& found) const {
    // The folder's entries are read whole and closed before going down, so
    // that only one folder per level is held, and no descriptor.
    std::vector<Entry> entries;
    {
        const std::unique_ptr<DIR, FolderCloser> folder(::opendir(prefix.c_str()));
        if (!folder)
            throw EInOutError::FromSystem(MessageId::ReadingFolder, errno, prefix);
        // readdir returns null both at the end and on an error, and only a changed errno tells the
        // two apart, so errno is cleared before each call.
        errno = 0;
        while (const dirent* entry = ::readdir(folder.get())) {
            const ByteString name = entry->d_name;
            // This also skips "." and "..", which would otherwise recurse forever.
            if (name.front() != '.') {
                const EntryKind kind = KindOf(prefix + name, entry->d_type);
                // Folders are kept whatever their names; the patterns apply to files only.
                if (kind == EntryKind::Folder || (kind == EntryKind::File && Matches(name)))
                    entries.push_back({name, kind == EntryKind::Folder});
            }
            errno = 0;
        }
        if (errno != 0)
            throw EInOutError::FromSystem(MessageId::ReadingFolder, errno, prefix);
    }
    // Byte order of the names: the same order whatever the locale.
    std::sort(entries.begin(), entries.end());
    for (const Entry& entry : entries) {
        if (entry.folder)
            ScanFolder(prefix + entry.name + '/', found);
        else
            found(prefix + entry.name);
    }
}
