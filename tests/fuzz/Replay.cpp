// SPDX-License-Identifier: MIT
// Replays inputs through the fuzz target without libFuzzer, so every build
// (the ordinary one and the sanitizer one) checks the seed corpus and every
// input that once broke the reader. Takes files or folders of files, and
// --hostile for the costliest descriptions at the size limit
// (HostileDescriptions.h), made here rather than kept as megabytes of files.
//   fuzz_replay [--hostile] FILE-OR-FOLDER...
//   fuzz_replay --write-hostile FOLDER      writes them as files, the large fuzzer run's seeds
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HostileDescriptions.h"
#include "framework/Description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

namespace fs = std::filesystem;

namespace {

const std::size_t hostileSize = framework::TDescriptionLimits{}.MaxBytes;

int writeHostile(const fs::path& folder) {
    fs::create_directories(folder);
    for (const auto& c : hostile::HostileCases()) {
        std::ofstream out(folder / (c.Name + ".form"), std::ios::binary);
        out << c.Make(hostileSize).Text;
        if (!out.flush()) {
            std::fprintf(stderr, "replay: cannot write %s\n", (folder / c.Name).c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-hostile") return writeHostile(argv[2]);
    std::vector<fs::path> inputs;
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg = argv[i];
        if (arg == "--hostile") {
            for (const auto& c : hostile::HostileCases()) {
                const std::string text = c.Make(hostileSize).Text;
                std::fprintf(stderr, "replay: %s (%zu bytes, made)\n", c.Name.c_str(), text.size());
                LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
                ++replayed;
            }
            continue;
        }
        if (fs::is_directory(arg)) {
            for (const auto& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else if (fs::is_regular_file(arg)) {
            inputs.push_back(arg);
        } else {
            std::fprintf(stderr, "replay: %s: no such file or folder\n", argv[i]);
            return 2;
        }
    }
    if (inputs.empty() && replayed == 0) {
        std::fprintf(stderr, "usage: replay [--hostile] FILE-OR-FOLDER...  (no inputs found)\n");
        return 2;
    }
    for (const fs::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", path.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::fprintf(stderr, "replay: %zu inputs, no finding\n", inputs.size() + replayed);
    return 0;
}
