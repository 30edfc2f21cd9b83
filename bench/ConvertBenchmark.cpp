// Throughput of the converters alone on realistic lines: mostly hanzi, some
// ASCII in short runs; each with every kernel this machine runs (the name's
// last part).
//
// Each benchmark runs on 1000 lines (about 65 KB) and on 50000 lines (about
// 3 MB). The small set repeats so often that the branch predictor learns
// where its ASCII runs are; the large one is the honest figure for text the
// program has not seen.
#include "BIG2GB.h"
#include "GB2BIG.h"
#include "PairKernel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Lead bytes of the common hanzi; trail bytes from 0x40 (Big5) or from 0xA1
// (GB2312), those from 0x7F to 0xA0 left out.
struct Codes {
    int leadFirst, leadLast, trailFirst;

    int TrailCount() const { return trailFirst == 0x40 ? 0x3F + 0x5E : 0x5E; }
    int Trail(int n) const {
        return trailFirst == 0x40 && n >= 0x3F ? 0xA1 + n - 0x3F : trailFirst + n;
    }
};

constexpr Codes GbCodes{0xB0, 0xD7, 0xA1};
constexpr Codes Big5Codes{0xA4, 0xC5, 0x40};

// A line of 10 to 60 characters as in prose: runs of hanzi, now and then a
// short run of ASCII (a number, a word, punctuation).
std::string MakeLine(std::mt19937& random, const Codes& codes) {
    std::uniform_int_distribution<int> length(10, 60), lead(codes.leadFirst, codes.leadLast),
        trail(0, codes.TrailCount() - 1), ascii(0x20, 0x7E), asciiRun(1, 6), kind(0, 11);
    std::string line;
    for (int n = length(random); n > 0; --n) {
        if (kind(random) == 0) {
            for (int run = asciiRun(random); run > 0; --run)
                line += static_cast<char>(ascii(random));
        } else {
            line += static_cast<char>(lead(random));
            line += static_cast<char>(codes.Trail(trail(random)));
        }
    }
    return line;
}

std::vector<std::string> Lines(const Codes& codes, std::int64_t count) {
    std::mt19937 random(20261211);
    std::vector<std::string> lines;
    for (std::int64_t i = 0; i < count; ++i)
        lines.push_back(MakeLine(random, codes));
    return lines;
}

template <typename Converter> TPairTable MakeConverter(const PairKernel& kernel) {
    return TPairTable(Converter(), kernel);
}

const PairKernel& Kernel(const benchmark::State& state) {
    return *PairKernels::Runnable()[static_cast<std::size_t>(state.range(1))];
}

std::int64_t TotalSize(const std::vector<std::string>& lines) {
    std::int64_t size = 0;
    for (const std::string& line : lines)
        size += static_cast<std::int64_t>(line.size());
    return size;
}

// Convert, one call per line: a new string per call, as the memo does.
template <typename Converter> void ConvertPerLine(benchmark::State& state, const Codes& codes) {
    const auto lines = Lines(codes, state.range(0));
    const TPairTable converter = MakeConverter<Converter>(Kernel(state));
    for (auto _ : state) {
        for (const std::string& line : lines) {
            std::string result = converter.Convert(line);
            benchmark::DoNotOptimize(result.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalSize(lines));
}

// Line by line into reused room, as file conversion does.
template <typename Converter> void ConvertIntoRoom(benchmark::State& state, const Codes& codes) {
    const auto lines = Lines(codes, state.range(0));
    const TPairTable converter = MakeConverter<Converter>(Kernel(state));
    std::size_t longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, line.size());
    const auto room = std::make_unique<char[]>(TPairTable::Room(longest));
    std::size_t unmapped = 0;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            PendingLead pending;
            char* end = converter.ConvertPart(line, room.get(), pending, unmapped);
            end = converter.FinishLine(end, pending, unmapped);
            benchmark::DoNotOptimize(end);
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalSize(lines));
}

// All lines with their line ends in one buffer, converted at once, as file
// conversion does with what its read buffer holds; the line ends written as
// `style` says.
template <typename Converter>
void ConvertWholeLines(benchmark::State& state, const Codes& codes, std::string_view lineEnd,
                       LineEndStyle style) {
    std::string text;
    for (const std::string& line : Lines(codes, state.range(0)))
        text += line + std::string(lineEnd);
    const std::size_t size = text.size();
    text.append(TPairTable::Overread, '\0');
    // A line end written as CR LF may give two bytes for one.
    const std::size_t room = 2 * size + TPairTable::TextRoom;
    const auto out = std::make_unique<char[]>(room);
    const TPairTable converter = MakeConverter<Converter>(Kernel(state));
    for (auto _ : state) {
        PendingLead pending;
        const TextStep step = converter.ConvertText(
            PaddedPart{std::string_view(text).substr(0, size)}, out.get(), room, pending, style);
        // A CR that ends the text waits for what may follow it.
        if (step.taken != size - (lineEnd == "\r" ? 1 : 0))
            state.SkipWithError("the lines did not convert at once");
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

// All lines as one long line, converted in parts into a reused string.
template <typename Converter> void ConvertStreaming(benchmark::State& state, const Codes& codes) {
    std::string text;
    for (const std::string& line : Lines(codes, state.range(0)))
        text += line;
    const TPairTable converter = MakeConverter<Converter>(Kernel(state));
    std::string out;
    std::size_t unmapped = 0;
    for (auto _ : state) {
        out.clear();
        PendingLead pending;
        converter.ConvertPart(text, out, pending, unmapped);
        converter.FinishLine(out, pending, unmapped);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void GbToBig5(benchmark::State& state) {
    ConvertPerLine<TGB2BIG>(state, GbCodes);
}
void Big5ToGb(benchmark::State& state) {
    ConvertPerLine<TBIG2GB>(state, Big5Codes);
}
void GbToBig5IntoRoom(benchmark::State& state) {
    ConvertIntoRoom<TGB2BIG>(state, GbCodes);
}
void Big5ToGbIntoRoom(benchmark::State& state) {
    ConvertIntoRoom<TBIG2GB>(state, Big5Codes);
}
constexpr LineEndStyle AsRead = LineEndStyle::AsRead;
constexpr LineEndStyle AsCrLf = LineEndStyle::CrLf;

void GbToBig5WholeLines(benchmark::State& state) {
    ConvertWholeLines<TGB2BIG>(state, GbCodes, "\r\n", AsRead);
}
void Big5ToGbWholeLines(benchmark::State& state) {
    ConvertWholeLines<TBIG2GB>(state, Big5Codes, "\r\n", AsRead);
}
void GbToBig5WholeLinesCr(benchmark::State& state) {
    ConvertWholeLines<TGB2BIG>(state, GbCodes, "\r", AsRead);
}
void Big5ToGbWholeLinesCr(benchmark::State& state) {
    ConvertWholeLines<TBIG2GB>(state, Big5Codes, "\r", AsRead);
}
void GbToBig5WholeLinesLf(benchmark::State& state) {
    ConvertWholeLines<TGB2BIG>(state, GbCodes, "\n", AsRead);
}
void GbToBig5WholeLinesCrLf(benchmark::State& state) {
    ConvertWholeLines<TGB2BIG>(state, GbCodes, "\r\n", AsCrLf);
}
void GbToBig5WholeLinesCrAsCrLf(benchmark::State& state) {
    ConvertWholeLines<TGB2BIG>(state, GbCodes, "\r", AsCrLf);
}
void GbToBig5WholeLinesLfAsCrLf(benchmark::State& state) {
    ConvertWholeLines<TGB2BIG>(state, GbCodes, "\n", AsCrLf);
}
void GbToBig5Streaming(benchmark::State& state) {
    ConvertStreaming<TGB2BIG>(state, GbCodes);
}
void Big5ToGbStreaming(benchmark::State& state) {
    ConvertStreaming<TBIG2GB>(state, Big5Codes);
}

} // namespace

int main(int argc, char** argv) {
    // The kernel is the second argument: its place among the runnable ones.
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"GbToBig5", GbToBig5},
        {"Big5ToGb", Big5ToGb},
        {"GbToBig5IntoRoom", GbToBig5IntoRoom},
        {"Big5ToGbIntoRoom", Big5ToGbIntoRoom},
        {"GbToBig5WholeLines", GbToBig5WholeLines},
        {"Big5ToGbWholeLines", Big5ToGbWholeLines},
        {"GbToBig5WholeLinesCr", GbToBig5WholeLinesCr},
        {"Big5ToGbWholeLinesCr", Big5ToGbWholeLinesCr},
        {"GbToBig5WholeLinesLf", GbToBig5WholeLinesLf},
        {"GbToBig5WholeLinesCrLf", GbToBig5WholeLinesCrLf},
        {"GbToBig5WholeLinesCrAsCrLf", GbToBig5WholeLinesCrAsCrLf},
        {"GbToBig5WholeLinesLfAsCrLf", GbToBig5WholeLinesLfAsCrLf},
        {"GbToBig5Streaming", GbToBig5Streaming},
        {"Big5ToGbStreaming", Big5ToGbStreaming},
    };
    const auto kernels = PairKernels::Runnable();
    for (const auto& [name, function] : benchmarks)
        for (std::size_t kernel = 0; kernel < kernels.size(); ++kernel)
            for (const std::int64_t lines : {1000, 50000})
                benchmark::RegisterBenchmark(
                    (std::string(name) + "/" + std::string(kernels[kernel]->name)).c_str(),
                    function)
                    ->Args({lines, static_cast<std::int64_t>(kernel)});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
