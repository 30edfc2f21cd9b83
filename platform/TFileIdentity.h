#pragma once

#include "ByteString.h"

#include <optional>
#include <sys/types.h>

// Which regular file a name or descriptor reaches, whatever link or path led
// there.
class TFileIdentity {
  public:
    TFileIdentity(dev_t device, ino_t inode) : FDevice(device), FInode(inode) {}

    // None for what is not a regular file, or cannot be reached.
    static std::optional<TFileIdentity> Of(int descriptor);
    static std::optional<TFileIdentity> Of(const ByteString& fileName);
    // The same for a folder: none for what is not one.
    static std::optional<TFileIdentity> OfFolder(const ByteString& folderName);

    bool operator==(const TFileIdentity&) const = default;
    auto operator<=>(const TFileIdentity&) const = default;

  private:
    dev_t FDevice;
    ino_t FInode;
};
