#pragma once

// The encoding a text is read or written in.
enum class TextEncoding {
    Gbk,     // GBK, with GB18030's four-byte codes read; GB2312 within it
    Big5,    // Big5 as CP950 holds it, HKSCS read too
    Gb18030, // every character: GBK's codes and four-byte codes for the rest
    Utf8,
};
