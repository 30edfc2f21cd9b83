/*
 * Checks that TResourceStream raises EResNotFound with a message naming an unknown resource, and
 * that the BIG2GB and GB2BIG tables each load at their full size.
 */
#include "BIG2GB.h"
#include "Exception.h"
#include "GB2BIG.h"
#include "TResourceStream.h"

#include <gtest/gtest.h>

TEST(ResourceStream, UnknownNameIsReported) {
    try {
        TResourceStream stream(0, "NOSUCH", ResourceType::RawData);
        FAIL() << "no error raised";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource NOSUCH not found");
    }
}

TEST(ResourceStream, CarriesEachTableWhole) {
    // Entries 0 to 22718 and 0 to 24157, two bytes each.
    EXPECT_EQ(TResourceStream(0, "BIG2GB", ResourceType::RawData).Size(), 2u * 22719);
    EXPECT_EQ(TResourceStream(0, "GB2BIG", ResourceType::RawData).Size(), 2u * 24158);
}
