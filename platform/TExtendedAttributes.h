#pragma once

#include <string>
#include <utility>
#include <vector>

// The extended attributes of a file, its access ACL among them, read to be
// given to the file that replaces it.
class TExtendedAttributes {
  public:
    // Those of the open file `descriptor`. 0 or an errno; a file system
    // without them gives none.
    int Read(int descriptor);

    // Gives every attribute but the access ACL to `descriptor`. 0 or an errno.
    int GiveAllButAcl(int descriptor) const;
    // Gives the access ACL, or takes away the one `descriptor` has when
    // there is none. 0 or an errno.
    int GiveAcl(int descriptor) const;

  private:
    std::vector<std::pair<std::string, std::string>> FAttributes;
};
