/*
 * Turns the program's arguments into checked settings. The constructor walks the arguments once:
 * file names are collected, and each option goes to ParseOption, which finds it in the Options
 * table, takes its value (after "=", glued to a short name, or from the next argument) and sets a
 * field. SetDirection and SetBatch reject a conflicting choice as soon as it appears. Check runs
 * only after the last argument, because its rules depend on combinations that may be given in any
 * order. CheckEncodings then reduces --from and --to to what ConversionOptions needs. Every
 * rejection is an EUsageError with an English message.
 */
#include "TCommandLine.h"

#include "EUsageError.h"
#include "Version.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// One id per setting. Several spellings share an id (-o and --output, -h and --help, -r and
// --recursive, -V and --version), so the switch in ParseOption handles each setting once.
enum class OptionId {
    GbToBig5,
    Big5ToGb,
    HtmlCharset,
    Phrases,
    NoPhrases,
    LocalWords,
    Strict,
    CrLf,
    Force,
    Output,
    From,
    To,
    Suffix,
    OutputDir,
    Recursive,
    Include,
    Help,
    Version
};

// takesValue decides both ways: a value is required when it is true and rejected when it is false.
struct Option {
    std::string_view name;
    OptionId id;
    bool takesValue;
};

// Names must match in full, so a long option cannot be shortened: "--out" is unrecognized, not
// taken as --output.
constexpr Option Options[] = {
    {"--gb-to-big5", OptionId::GbToBig5, false},
    {"--big5-to-gb", OptionId::Big5ToGb, false},
    {"--html-charset", OptionId::HtmlCharset, false},
    {"--phrases", OptionId::Phrases, false},
    {"--no-phrases", OptionId::NoPhrases, false},
    {"--local-words", OptionId::LocalWords, false},
    {"--strict", OptionId::Strict, false},
    {"--crlf", OptionId::CrLf, false},
    {"--force", OptionId::Force, false},
    {"--from", OptionId::From, true},
    {"--to", OptionId::To, true},
    {"-o", OptionId::Output, true},
    {"--output", OptionId::Output, true},
    {"--suffix", OptionId::Suffix, true},
    {"--output-dir", OptionId::OutputDir, true},
    {"-h", OptionId::Help, false},
    {"-r", OptionId::Recursive, false},
    {"--recursive", OptionId::Recursive, false},
    {"--include", OptionId::Include, true},
    {"--help", OptionId::Help, false},
    {"-V", OptionId::Version, false},
    {"--version", OptionId::Version, false},
};

// A linear search with exact comparison. It returns nullptr for an unknown name, and ParseOption
// turns that into a usage error.
const Option* FindOption(std::string_view name) {
    const auto found = std::find_if(std::begin(Options), std::end(Options),
                                    [&](const Option& option) { return option.name == name; });
    return found == std::end(Options) ? nullptr : found;
}

// A file is any argument shorter than two bytes or not starting with '-'. So "-" is a file
// (standard input), and so is the empty argument, while "-x" and "--x" go to ParseOption.
bool IsFileName(const ByteString& argument) {
    return argument.size() < 2 || argument.front() != '-';
}

// An encoding's names, in lower case.
struct EncodingName {
    std::string_view name;
    TextEncoding encoding;
};

// Names are stored in lower case for the lookup in EncodingNamed. Several aliases map to one
// encoding: gb2312, cp936, x-gbk and euc-cn all mean Gbk, and cp950 and big5-hkscs both mean Big5.
constexpr EncodingName EncodingNames[] = {
    {"utf-8", TextEncoding::Utf8},      {"utf8", TextEncoding::Utf8},
    {"gbk", TextEncoding::Gbk},         {"gb2312", TextEncoding::Gbk},
    {"cp936", TextEncoding::Gbk},       {"x-gbk", TextEncoding::Gbk},
    {"euc-cn", TextEncoding::Gbk},      {"gb18030", TextEncoding::Gb18030},
    {"big5", TextEncoding::Big5},       {"cp950", TextEncoding::Big5},
    {"big5-hkscs", TextEncoding::Big5}, {"x-x-big5", TextEncoding::Big5},
    {"cn-big5", TextEncoding::Big5},
};

// Only ASCII A to Z are lowered, so "GB2312" matches "gb2312" and other bytes stay as they are.
// The error message quotes the name as typed, together with the option that carried it.
TextEncoding EncodingNamed(const ByteString& option, const ByteString& name) {
    ByteString lower = name;
    for (char& byte : lower) {
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte + ('a' - 'A'));
    }
    for (const EncodingName& known : EncodingNames) {
        if (known.name == lower)
            return known.encoding;
    }
    throw EUsageError("unknown encoding '" + name + "' for " + option +
                      " (utf-8, gbk, gb2312, gb18030, big5, cp950)");
}

// Only Gbk and Gb18030 count as the GB side. Utf8 is not on either side, so callers rule it out
// before asking.
bool OnGbSide(TextEncoding encoding) {
    return encoding == TextEncoding::Gbk || encoding == TextEncoding::Gb18030;
}

} // namespace

// next is shared with ParseOption, which moves it past an argument that it takes as an option's
// value.
TCommandLine::TCommandLine(const std::vector<ByteString>& arguments) {
    bool optionsEnded = false;
    std::size_t next = 0;
    while (next < arguments.size()) {
        const ByteString& argument = arguments[next++];
        // After "--", every argument is a file, even one like "--help".
        if (optionsEnded || IsFileName(argument)) {
            FFiles.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else {
            ParseOption(argument, arguments, next);
            // --help and --version are answered whatever else is given.
            if (FAction != CommandAction::Convert)
                return;
        }
    }
    // Check runs only for a conversion: --help or --version returns before this point, so a
    // missing direction is not reported then. Worked through the line below: --strict alone gives
    // byPhrase false; --strict --phrases, or --strict --local-words, gives true; no options at all
    // gives true.
    Check();
    // By phrase unless told otherwise; --strict keeps the output of the
    // strict code tables alone unless phrases are asked for.
    FOptions.byPhrase = !FNoPhrases && (!FOptions.strict || FPhrases || FOptions.localWords);
}

// Examples of the split: "--from=utf-8" becomes name "--from" with value "utf-8"; "--suffix=" has
// an empty value, which counts as given; "-oout.txt" becomes "-o" with "out.txt"; "-hx" becomes
// "-h" with "x", which is then rejected because -h takes no value.
void TCommandLine::ParseOption(const ByteString& argument, const std::vector<ByteString>& arguments,
                               std::size_t& next) {
    ByteString name = argument;
    std::optional<ByteString> value;
    // Only the first "=" splits, so a value may itself contain "=".
    if (argument.starts_with("--")) {
        if (const auto equals = argument.find('='); equals != ByteString::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
    } else if (argument.size() > 2) {
        name = argument.substr(0, 2); // -oOUTPUT
        value = argument.substr(2);
    }

    const Option* option = FindOption(name);
    if (option == nullptr)
        throw EUsageError("unrecognized option '" + name + "'");
    // The next argument is taken as the value whatever it looks like, so "-o --force" names the
    // output "--force".
    if (option->takesValue && !value) {
        if (next == arguments.size())
            throw EUsageError("option '" + name + "' requires an argument");
        value = arguments[next++];
    }
    if (!option->takesValue && value)
        throw EUsageError("option '" + name + "' doesn't allow an argument");

    // Each case overwrites, so a repeated option keeps its last value (for example two -o).
    // Direction and batch are the exceptions: they go through setters that reject conflicts.
    switch (option->id) {
    case OptionId::GbToBig5:
        SetDirection(ConversionDirection::GbToBig5);
        break;
    case OptionId::Big5ToGb:
        SetDirection(ConversionDirection::Big5ToGb);
        break;
    case OptionId::HtmlCharset:
        FOptions.charset = CharsetRewrite::HtmlFiles;
        break;
    case OptionId::Phrases:
        FPhrases = true;
        break;
    case OptionId::NoPhrases:
        FNoPhrases = true;
        break;
    case OptionId::LocalWords:
        FOptions.localWords = true;
        break;
    case OptionId::CrLf:
        FOptions.lineEnds = LineEndStyle::CrLf;
        break;
    case OptionId::Force:
        FOptions.force = true;
        break;
    case OptionId::Strict:
        FOptions.strict = true;
        break;
    case OptionId::Output:
        // "-" is standard output, as a FILE "-" is standard input.
        FOutput = *value == "-" ? std::nullopt : std::optional<ByteString>(*value);
        break;
    // EncodingNamed throws before anything is stored. The spelling is kept so that CheckEncodings
    // can quote it in messages.
    case OptionId::From:
        FFrom = EncodingNamed("--from", *value);
        FFromName = *value;
        break;
    case OptionId::To:
        FTo = EncodingNamed("--to", *value);
        FToName = *value;
        break;
    // Setting the batch kind here makes SetBatch reject mixing --suffix with --output-dir. The
    // value is stored as given.
    case OptionId::Suffix:
        SetBatch(BatchKind::SameFolder);
        FSuffix = *value;
        break;
    case OptionId::OutputDir:
        SetBatch(BatchKind::OtherFolder);
        FOutputFolder = *value;
        break;
    case OptionId::Recursive:
        FOptions.recursive = true;
        break;
    // The flag lets Check demand -r. The value replaces the default patterns that FOptions already
    // holds.
    case OptionId::Include:
        FIncludeGiven = true;
        FOptions.folderPatterns = *value;
        break;
    // Changing FAction makes the constructor stop reading further arguments.
    case OptionId::Help:
        FAction = CommandAction::ShowHelp;
        break;
    case OptionId::Version:
        FAction = CommandAction::ShowVersion;
        break;
    }
}

// Giving the same direction twice is accepted; only the opposite direction is refused.
void TCommandLine::SetDirection(ConversionDirection direction) {
    if (FDirectionGiven && direction != FOptions.direction)
        throw EUsageError("--gb-to-big5 and --big5-to-gb cannot be combined");
    FDirectionGiven = true;
    FOptions.direction = direction;
}

// As with SetDirection, repeating the same batch kind is accepted.
void TCommandLine::SetBatch(BatchKind batch) {
    if (FBatch != BatchKind::None && batch != FBatch)
        throw EUsageError("--suffix and --output-dir cannot be combined");
    FBatch = batch;
}

// The rules are tried in order and the first failure is reported. So with no direction and several
// files, the message asks for a direction.
void TCommandLine::Check() {
    if (!FDirectionGiven)
        throw EUsageError("choose a direction: --gb-to-big5 or --big5-to-gb");
    if (FPhrases && FNoPhrases)
        throw EUsageError("--phrases and --no-phrases cannot be combined");
    if (FOptions.localWords && FNoPhrases)
        throw EUsageError("--local-words and --no-phrases cannot be combined");
    CheckEncodings();
    if (FIncludeGiven && !FOptions.recursive)
        throw EUsageError("--include needs --recursive");
    // A folder is a batch of files, however many it holds.
    if (FOptions.recursive && FBatch == BatchKind::None)
        throw EUsageError("--recursive needs --suffix or --output-dir");
    // Without a batch there may be zero files (standard input) or one file, and -o is allowed.
    if (FBatch == BatchKind::None) {
        if (FFiles.size() > 1)
            throw EUsageError("several files need --suffix or --output-dir");
        return;
    }
    // With a batch, every output name comes from the suffix or the folder, so -o and standard
    // input have no place.
    if (FOutput)
        throw EUsageError("-o cannot be combined with --suffix or --output-dir");
    if (FFiles.empty() || std::find(FFiles.begin(), FFiles.end(), "-") != FFiles.end())
        throw EUsageError("--suffix and --output-dir need file names, not standard input");
    // A "/" would put the destination into another folder.
    if (FBatch == BatchKind::SameFolder && FSuffix.find('/') != ByteString::npos)
        throw EUsageError("The suffix should not contain \"/\".");
    // The window's message for an empty folder field.
    if (FBatch == BatchKind::OtherFolder && FOutputFolder.empty())
        throw EUsageError("Please choose a destination folder.");
}

// The direction reads its own side or UTF-8 and writes the other side,
// UTF-8, or on the GB side GB18030; the side itself is the default.
void TCommandLine::CheckEncodings() {
    // Examples with --gb-to-big5 (toBig5 true): --from big5 throws, because OnGbSide gives false;
    // --from gbk is accepted and reset to empty, meaning the default side; --to gbk and --to
    // gb18030 both throw. With --big5-to-gb: --to gbk is reset, and --to gb18030 is kept.
    const bool toBig5 = FOptions.direction == ConversionDirection::GbToBig5;
    const ByteString direction = toBig5 ? "--gb-to-big5" : "--big5-to-gb";
    if (FFrom && *FFrom != TextEncoding::Utf8) {
        if (OnGbSide(*FFrom) != toBig5)
            throw EUsageError(direction + " reads " + (toBig5 ? "GB" : "Big5") +
                              " or UTF-8 text, not " + FFromName);
        FFrom.reset();
    }
    if (FTo && *FTo != TextEncoding::Utf8) {
        if (OnGbSide(*FTo) == toBig5)
            throw EUsageError(direction + " writes " + (toBig5 ? "Big5" : "GB") +
                              " or UTF-8 text, not " + FToName);
        if (*FTo != TextEncoding::Gb18030)
            FTo.reset();
    }
    // From here, from holds only UTF-8 or nothing, and to holds only UTF-8, GB18030 or nothing.
    FOptions.from = FFrom;
    FOptions.to = FTo;
    // ThroughCodePoints is asked about the reduced options. On failure, the message quotes the
    // --from spelling if from is still set, and otherwise the --to spelling.
    if (FOptions.strict && ThroughCodePoints(FOptions))
        throw EUsageError("--strict reads and writes GB2312 and Big5 alone, not " +
                          (FOptions.from ? FFromName : FToName));
}

// A raw string, so the text is printed exactly as laid out here, line breaks included.
ByteString TCommandLine::HelpText() {
    return R"(Usage: quendrel-convert (--gb-to-big5 | --big5-to-gb) [--html-charset]
                        [--phrases | --no-phrases] [--local-words] [--strict]
                        [--crlf] [--force] [--from ENCODING] [--to ENCODING]
                        [-o OUTPUT] [FILE]
  or:  quendrel-convert (--gb-to-big5 | --big5-to-gb) [--html-charset]
                        [--phrases | --no-phrases] [--local-words] [--strict]
                        [--crlf] [--force] [--from ENCODING] [--to ENCODING]
                        [-r [--include PATTERNS]]
                        (--suffix S | --output-dir DIR) FILE...
Convert Chinese text between GB2312 and Big5, line by line, by phrase: where
a character has several counterparts, the word around it chooses one. A line
ends at CR LF, CR or LF, and each line end is written as it was read. GBK,
CP950 and HKSCS text is read as well, and every character that GBK or Big5
holds is kept.

With no FILE, or when FILE is -, read standard input.

  --gb-to-big5          convert GB2312 text to Big5
  --big5-to-gb          convert Big5 text to GB2312
  --from=ENCODING       read the text as ENCODING: the direction's side (gbk,
                        gb2312, gb18030; big5, cp950), the default, or utf-8
  --to=ENCODING         write the text as ENCODING: the other side (big5;
                        gbk, gb2312), the default, or utf-8, or gb18030 for
                        --big5-to-gb; UTF-8 and GB18030 keep every character
                        that neither side converts, such as emoji and Hangul
  --html-charset        rewrite the charset declaration in the first 21 lines
                        of .htm and .html files (always on standard input)
  --no-phrases          convert character by character, by the code tables
                        alone
  --phrases             convert by phrase (the default; with --strict too)
  --local-words         convert by phrase to the words readers of the output
                        use: Taiwan's for --gb-to-big5, the mainland's for
                        --big5-to-gb (as OpenCC's s2twp and tw2sp)
  --strict              read and write GB2312 and Big5 alone: a character
                        beyond them becomes two spaces; by the code tables
                        alone unless --phrases is given
  --crlf                write every line end as CR LF, and end the last line
                        with one
  --force               convert a FILE that looks like UTF-8 text, or like
                        text of the other encoding, too; read as UTF-8, each
                        broken sequence becomes U+FFFD (two spaces in GBK or
                        Big5 output)
  -o, --output=OUTPUT   write to OUTPUT instead of standard output (-)
  --suffix=S            write each FILE beside itself, with S after its base
                        name; a blank S means _gb for --gb-to-big5 and
                        _big5 for --big5-to-gb
  --output-dir=DIR      write each FILE into DIR under its own name; only the
                        last level of DIR is created
  -r, --recursive       a FILE that is a folder stands for every file under it
                        whose name matches PATTERNS, hidden files and folders
                        and links to folders left out; with --output-dir its
                        tree is mirrored under DIR, which may neither lie
                        inside it nor hold it
  --include=PATTERNS    the names -r takes, separated by ";" ("*" any text,
                        "?" one byte, letters in either case); by default
                        *.txt;*.htm;*.html;*.shtml;*.xml;*.css;*.js;*.srt;
                        *.ass;*.ssa;*.lrc;*.csv;*.ini
  -h, --help            display this help and exit
  -V, --version         output version information and exit

A FILE or standard input that looks like UTF-8 text (or starts with its byte
order mark), or clearly like Big5 given to --gb-to-big5 or GB2312 given to
--big5-to-gb, is not converted: by its start, nothing is written for it; found
further on, its OUTPUT is not put in place, or, written to a pipe or terminal
already, the message says so at the end. The next FILE follows, and a FILE
under a folder given with -r is left out of the batch.

An existing OUTPUT or destination is replaced only once its conversion is
complete. Messages name their file; a batch that stops early names the files
it did not convert, and one that left out or failed any file ends with the
count of files converted, left out and failed.

Exit status is 0 when every file was converted, 1 when any failed, and 2
for a usage error.
)";
}

// Program name, then the product name in parentheses, then the version, ending with a newline.
ByteString TCommandLine::VersionText() {
    return ByteString(ProgramName) + " (" + ByteString(ProductName) + ") " +
           ByteString(ProgramVersion) + "\n";
}
