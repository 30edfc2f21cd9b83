#pragma once

#include "ByteString.h"

#include <gtest/gtest.h>

// Compares two byte strings of any size; on a difference, tells the first
// differing offset, both sizes and a few bytes of each around it in hex,
// instead of printing the whole of both:
//   EXPECT_TRUE(SameBytes(ReadBytes(dest), expected));
::testing::AssertionResult SameBytes(const ByteString& actual, const ByteString& expected);
