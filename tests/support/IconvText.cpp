/*
 * Writes UTF-8 text into a scratch folder, runs the iconv command on it and returns the bytes it
 * wrote, as an outside reference for the product's output.
 */
#include "IconvText.h"

#include "FileBytes.h"
#include "TScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

ByteString IconvText(const std::string& utf8, const char* charset) {
    const TScratchFolder folder;
    WriteBytes(folder.Path("in"), utf8);
    const std::string command = std::string("iconv -f UTF-8 -t ") + charset + " '" +
                                folder.Path("in") + "' > '" + folder.Path("out") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadBytes(folder.Path("out"));
}
