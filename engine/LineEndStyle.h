#pragma once

// How file conversion writes the line ends. A line ends at CR LF, at CR or
// at LF.
enum class LineEndStyle {
    AsRead, // each line end as it was read; a last line without one gets none
    CrLf,   // every line end as CR LF, the last line's too
};
