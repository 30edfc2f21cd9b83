#pragma once

#include "ByteString.h"

#include <functional>
#include <string_view>
#include <vector>

// The files a folder adds to a batch: every file under it, at any depth,
// whose name matches one of the patterns. Hidden files and folders (a name
// beginning with ".") are left out, and links to folders are not followed,
// so that the walk stays inside the tree the user sees and ends. A link to
// a file is taken as that file.
class TFolderScan {
  public:
    static constexpr std::string_view DefaultPatterns =
        "*.txt;*.htm;*.html;*.shtml;*.xml;*.css;*.js;*.srt;*.ass;*.ssa;*.lrc;*.csv;*.ini";

    // Patterns separated by ";", blanks around each ignored: "*" stands for
    // any run of bytes, "?" for one byte, and "a" to "z" match either case,
    // as names from Windows archives come in capitals. A text with no
    // pattern means the default ones.
    explicit TFolderScan(const ByteString& patterns = ByteString(DefaultPatterns));

    // Whether a file name part matches one of the patterns.
    bool Matches(const ByteString& fileName) const;

    // Calls `found` with the name of each file under `folder`: within each
    // folder in byte order of the names, a subfolder's files at its place.
    // Each name is FolderPrefix(folder) followed by the path relative to it.
    // Raises EInOutError naming a folder that cannot be read.
    void Scan(const ByteString& folder,
              const std::function<void(const ByteString& fileName)>& found) const;

    // `folder` as the names of its files begin: ending in one "/".
    static ByteString FolderPrefix(const ByteString& folder);

  private:
    void ScanFolder(const ByteString& prefix,
                    const std::function<void(const ByteString& fileName)>& found) const;

    std::vector<ByteString> FPatterns;
};
