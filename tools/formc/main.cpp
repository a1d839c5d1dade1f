// SPDX-License-Identifier: MIT
// formc: reads form descriptions and either reports their faults or writes
// the C++ source that carries them into an executable.
//
//   formc --check FILE...                 exit 0, or 1 with FILE:LINE:COL: error: MESSAGE
//   formc --embed OUT.cpp NAME=FILE...    checks, then writes the table of descriptions
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/Description.h"
#include "framework/Errors.h"

namespace {

struct TInput {
    std::string Name;  // the name the executable looks it up by
    std::string Path;
    std::string Text;
};

// Says what is wrong with the command line, then how it is written; exit status 2.
int usage(const std::string& problem) {
    std::cerr << "formc: " << problem << "\n"
              << "usage: formc --check FILE...\n"
                 "       formc --embed OUT.cpp NAME=FILE...\n";
    return 2;
}

bool readFile(const std::string& path, std::string& text) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;  // opens, but reads as empty
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return in.good() || in.eof();
}

// Reads and checks one description; prints its first fault and returns false.
bool check(const TInput& input) {
    try {
        framework::CheckDescription(framework::ReadDescription(input.Name, input.Text));
        return true;
    } catch (const framework::TDescriptionError& e) {
        std::cerr << input.Path << ":" << e.Line() << ":" << e.Column() << ": error: " << e.Detail() << "\n";
    } catch (const std::exception& e) {
        std::cerr << input.Path << ": error: " << e.what() << "\n";
    }
    return false;
}

std::string cLiteral(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n\"\n    \"";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);  // octal escapes stop after 3 digits
            out += buf;
        }
    }
    return out + "\"";
}

std::string embeddingSource(const std::vector<TInput>& inputs) {
    std::string out =
        "// Written by formc: the form descriptions carried in this executable.\n"
        "#include \"EmbeddedDescriptions.h\"\n\n"
        "namespace {\n"
        "using namespace std::string_view_literals;\n"
        "const framework::TEmbeddedDescription descriptions[] = {\n";
    for (const TInput& input : inputs) out += "    {\"" + input.Name + "\"sv,\n    " + cLiteral(input.Text) + "sv},\n";
    if (inputs.empty()) out += "    {},\n";
    out +=
        "};\n}  // namespace\n\n"
        "const std::span<const framework::TEmbeddedDescription> framework::EmbeddedDescriptions{descriptions, " +
        std::to_string(inputs.size()) + "};\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage("no command given");
    const bool embed = args[0] == "--embed";
    if (!embed && args[0] != "--check") return usage("unknown command '" + args[0] + "'");
    if (embed && args.size() < 2) return usage("--embed needs the file to write");
    if (!embed && args.size() < 2) return usage("--check needs at least one file");

    std::vector<TInput> inputs;
    for (std::size_t i = embed ? 2 : 1; i < args.size(); ++i) {
        TInput input;
        input.Path = args[i];
        if (embed) {
            const std::size_t eq = args[i].find('=');
            if (eq == std::string::npos || eq == 0) return usage("expected NAME=FILE, found '" + args[i] + "'");
            input.Name = args[i].substr(0, eq);
            input.Path = args[i].substr(eq + 1);
        } else {
            input.Name = input.Path;
        }
        if (!readFile(input.Path, input.Text)) {
            const std::string why = std::filesystem::is_directory(input.Path) ? "it is a folder" : std::strerror(errno);
            std::cerr << input.Path << ": error: cannot read the file: " << why << "\n";
            return 1;
        }
        inputs.push_back(std::move(input));
    }

    bool ok = true;
    for (const TInput& input : inputs) ok = check(input) && ok;
    if (!ok) return 1;
    if (!embed) return 0;

    const std::string source = embeddingSource(inputs);
    std::string existing;
    if (readFile(args[1], existing) && existing == source) return 0;  // unchanged: keep the timestamp
    std::ofstream out(args[1], std::ios::binary | std::ios::trunc);
    out << source;
    if (!out.flush()) {
        std::cerr << args[1] << ": error: cannot write the file\n";
        return 1;
    }
    return 0;
}
