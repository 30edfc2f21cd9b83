#pragma once

// Which words conversion by phrase writes.
enum class Vocabulary {
    // The words of the source in the other script (OpenCC's s2tw, tw2s).
    Standard,
    // The words readers of the output use (软件 -> 軟體; OpenCC's s2twp,
    // tw2sp): "Local words", --local-words.
    Local,
};
