#pragma once

// Which code tables a converter reads.
enum class CodeTables {
    // GBK (and GB18030's four-byte codes), Big5 with CP950's additions and
    // HKSCS in; GBK and Big5 as CP950 holds it out. Every character the
    // output encoding holds is kept.
    Full,
    // GB2312 and Big5 alone, as the first tables had them: for output that
    // must be pure GB2312 or Big5.
    Strict,
};
