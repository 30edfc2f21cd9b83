#pragma once

#include "ByteString.h"

#include <string>

// `utf8` in `charset`, as the iconv command writes it: a reference the
// product has no part in.
ByteString IconvText(const std::string& utf8, const char* charset);
