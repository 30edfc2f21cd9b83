// Feeds every file of the folders named on the command line, one at a time,
// to the fuzz target linked with it, as libFuzzer does with a seed corpus. A
// target that finds a fault aborts; a folder without seeds fails too, so
// that a corpus that went missing is noticed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> ReadSeed(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The seeds of a folder in order of name, so that a run is repeatable.
std::set<std::filesystem::path> Seeds(const char* folder) {
    std::set<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            seeds.insert(entry.path());
    return seeds;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const std::set<std::filesystem::path> seeds = Seeds(argv[i]);
        if (seeds.empty()) {
            std::fprintf(stderr, "no seeds in %s\n", argv[i]);
            return 1;
        }
        for (const std::filesystem::path& seed : seeds) {
            std::printf("%s\n", seed.c_str());
            std::fflush(stdout);
            const std::vector<std::uint8_t> bytes = ReadSeed(seed);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        }
        std::printf("%zu seeds of %s passed\n", seeds.size(), argv[i]);
    }
    return 0;
}
