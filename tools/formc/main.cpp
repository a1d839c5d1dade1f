// SPDX-License-Identifier: MIT
// formc: the tool for form descriptions. It lists their faults, carries them
// into an executable, writes them in the one canonical layout, and shows them
// in a window that follows the file as it is saved (formc-preview, which it
// runs: formc itself is a build tool and links no toolkit). `formc --help`
// prints the commands.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "AtomicWrite.h"
#include "Format.h"
#include "framework/Description.h"
#include "framework/Errors.h"
#include "framework/Form.h"

namespace {

const char* const Usage =
    "usage: formc --check FILE...                  list every fault of each description\n"
    "       formc --embed OUT.cpp NAME=FILE...     check, then write the source that carries them\n"
    "       formc format [--in-place] FILE         write FILE in the canonical layout\n"
    "       formc preview [--windows] FILE         show the form; redraw it when FILE is saved\n"
    "       formc screenshot [--scale S] FILE OUT.png\n"
    "                                              the form's client area as a PNG, no display needed\n"
    "       formc --help | --version\n";

const char* const Help =
    "formc checks form descriptions (docs/form-format.md) and shows what they describe.\n"
    "\n"
    "  --check FILE...       print each fault as FILE:LINE:COL: error: MESSAGE, at most 50 a\n"
    "                        file, then how many; exit 1 when there was any\n"
    "  --embed OUT.cpp NAME=FILE...\n"
    "                        check, then write the C++ table of descriptions the build links\n"
    "  format FILE           print FILE in the canonical layout, comments and order kept;\n"
    "                        --in-place rewrites FILE instead (only when it changes)\n"
    "  preview FILE          show the form in a window through the framework's loader and\n"
    "                        backend; each save of FILE redraws it, a faulty save keeps the\n"
    "                        last good form and names the faults in the title and on stderr;\n"
    "                        closing the window ends the command. --windows shows it on the\n"
    "                        Win32 backend under Wine (the windows-x86_64 build's preview)\n"
    "  screenshot FILE OUT.png\n"
    "                        write the form's client area, exactly ClientWidth x ClientHeight\n"
    "                        pixels times --scale (default 1), using Qt's offscreen platform\n"
    "\n"
    "Exit status: 0 when all is well, 1 when a description has faults or a file cannot be\n"
    "read or written, 2 when the command line is wrong.\n";

struct TInput {
    std::string Name;  // the name the executable looks it up by
    std::string Path;
    std::string Text;
};

// Says what is wrong with the command line, then how it is written; exit status 2.
int usage(const std::string& problem) {
    std::cerr << "formc: " << problem << "\n" << Usage;
    return 2;
}

// Reads PATH into TEXT, whole or its first MOST bytes; on failure says why in
// WHY. A path whose status cannot be read (a loop of links, a name too long,
// a folder that may not be searched) is such a failure, never an exception.
bool readFile(const std::string& path, std::string& text, std::string& why,
              std::size_t most = std::numeric_limits<std::size_t>::max()) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    if (std::filesystem::is_directory(status)) {  // opens, but reads as empty
        why = "it is a folder";
        return false;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = errno != 0 ? std::strerror(errno) : "it cannot be opened";
        return false;
    }
    text.clear();
    std::vector<char> chunk(std::size_t{1} << 16);
    while (text.size() < most) {
        in.read(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), most - text.size())));
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (!in) break;
    }
    if (!in.bad()) return true;
    why = "reading it failed";
    return false;
}

// Reads PATH into INPUT.Text (its first MOST bytes), or says why it cannot.
bool readInput(TInput& input, std::size_t most = std::numeric_limits<std::size_t>::max()) {
    std::string why;
    if (readFile(input.Path, input.Text, why, most)) return true;
    std::cerr << input.Path << ": error: cannot read the file: " << why << "\n";
    return false;
}

// Reads and checks one description; prints each fault, in the order of
// their places (as LoadDescription leaves them), then how many, and returns
// false when there was any.
bool check(const TInput& input) {
    framework::TDescriptionFaults faults;
    try {
        const framework::TDescription description = framework::ReadDescription(input.Name, input.Text, faults);
        framework::TForm form(nullptr);
        framework::LoadDescription(form, nullptr, description, faults);
    } catch (const std::exception& e) {
        std::cerr << input.Path << ": error: " << e.what() << "\n";
        return false;
    }
    if (faults.Faults.empty()) return true;
    for (const framework::TDescriptionError& e : faults.Faults)
        std::cerr << input.Path << ":" << e.Line() << ":" << e.Column() << ": error: " << e.Detail() << "\n";
    const std::size_t count = faults.Faults.size();
    std::cerr << input.Path << ": " << count << (count == 1 ? " error" : " errors");
    if (faults.Stopped && count == faults.Limit) std::cerr << "; stopped there, the most one run lists";
    std::cerr << "\n";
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

// Writes TEXT to PATH unless it already holds it (so its timestamp stays),
// whole or not at all.
bool writeIfChanged(const std::string& path, const std::string& text) {
    std::string existing;
    std::string error;
    if (readFile(path, existing, error) && existing == text) return true;
    if (formc::WriteAtomically(path, text, error)) return true;
    std::cerr << path << ": error: cannot write the file: " << error << "; it is left as it was\n";
    return false;
}

// Whether writing OUT would write over the input IN: the same file, by any
// of its names.
bool isSameFile(const std::string& in, const std::string& out) {
    std::error_code ec;
    return std::filesystem::equivalent(in, out, ec) && !ec;
}

int checkAndEmbed(const std::vector<std::string>& args) {
    const bool embed = args[0] == "--embed";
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
        if (embed && isSameFile(input.Path, args[1]))
            return usage("--embed: " + args[1] + " is the description " + input.Name + "; name another file to write");
        if (!readInput(input)) return 1;
        inputs.push_back(std::move(input));
    }
    bool ok = true;
    for (const TInput& input : inputs) ok = check(input) && ok;
    if (!ok) return 1;
    if (!embed) return 0;
    return writeIfChanged(args[1], embeddingSource(inputs)) ? 0 : 1;
}

int format(const std::vector<std::string>& args) {
    bool inPlace = false;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--in-place") {
            inPlace = true;
        } else if (args[i].starts_with("--")) {
            return usage("format: unknown option '" + args[i] + "'");
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 1) return usage("format takes one file");
    TInput input{files[0], files[0], {}};
    if (!readInput(input)) return 1;
    std::string formatted;
    try {
        formatted = formc::FormatDescription(input.Name, input.Text);
    } catch (const framework::TDescriptionError& e) {
        // Only a description that reads can be laid out again; its faults
        // come first.
        std::cerr << input.Path << ":" << e.Line() << ":" << e.Column() << ": error: " << e.Detail() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << input.Path << ": error: " << e.what() << "\n";
        return 1;
    }
    if (!inPlace) {
        std::cout << formatted << std::flush;
        return std::cout ? 0 : 1;
    }
    return writeIfChanged(input.Path, formatted) ? 0 : 1;
}

// Reads a decimal scale from 0.5 to 4 into SCALE, in the one spelling Qt
// reads: a value Qt cannot read (hexadecimal, a comma) it ignores, and draws
// at scale 1.
bool readScale(const std::string& text, std::string& scale) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !(value >= 0.5 && value <= 4.0)) return false;
    char buf[32];
    scale.assign(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
    return true;
}

// The folder formc runs from: formc-preview and formc-wine are built and
// installed beside it.
std::filesystem::path ownFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(".") : self.parent_path();
}

// Replaces formc with ARGV; returns only when that fails.
int runInstead(std::vector<std::string> argv) {
    std::vector<char*> raw;
    raw.reserve(argv.size() + 1);
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    std::cerr << "formc: cannot run " << argv[0] << ": " << std::strerror(errno) << "\n";
    return 1;
}

// `preview` and `screenshot`: both are formc-preview's work.
int preview(const std::vector<std::string>& args) {
    const bool screenshot = args[0] == "screenshot";
    bool windows = false;
    std::string scale = "1";
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (!screenshot && args[i] == "--windows") {
            windows = true;
        } else if (screenshot && args[i] == "--scale") {
            if (++i == args.size()) return usage("--scale needs a number");
            if (!readScale(args[i], scale))
                return usage("--scale takes a number from 0.5 to 4, found '" + args[i] + "'");
        } else if (args[i].starts_with("--")) {
            return usage(args[0] + ": unknown option '" + args[i] + "'");
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != (screenshot ? 2u : 1u))
        return usage(screenshot ? "screenshot takes the description and the PNG to write" : "preview takes one file");
    if (screenshot && isSameFile(files[0], files[1]))
        return usage("screenshot: " + files[1] + " is the description itself; name another file for the PNG");
    TInput input{files[0], files[0], {}};
    // Said here, before any window or Wine starts; the preview reads the
    // file itself, at most as much as a description may hold.
    if (!readInput(input, 1)) return 1;
    std::error_code ec;
    const std::string path = std::filesystem::absolute(files[0], ec).string();

    if (windows) {
        const char* exe = std::getenv("FORMC_WINDOWS_PREVIEW");
        const std::string preview = exe != nullptr ? exe : ZANTEREL_WINDOWS_PREVIEW;
        if (!std::filesystem::exists(preview, ec))
            return std::cerr << "formc: " << preview
                             << " is missing: build it with `cmake --preset windows-x86_64 && cmake --build "
                                "build/windows-x86_64 --target formc-preview`, or name it in FORMC_WINDOWS_PREVIEW\n",
                   1;
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') return std::cerr << "formc: preview --windows needs a display\n", 1;
        std::string windowsPath = "Z:" + path;  // Wine's Z: drive is the Linux root
        std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
        // A prefix of its own beside the preview, unless one is named (the tests reuse their build's).
        const char* named = std::getenv("FORMC_WINE_PREFIX");
        const std::filesystem::path prefix = named != nullptr && *named != '\0'
                                                 ? std::filesystem::path(named)
                                                 : std::filesystem::path(preview).parent_path() / "wine-prefix";
        const std::string runner = (ownFolder() / "formc-wine").string();
        if (!std::filesystem::exists(runner, ec))
            return std::cerr << "formc: " << runner << ", the Wine runner installed with formc, is missing\n", 1;
        return runInstead({"/usr/bin/python3", runner, "run", "--arch", "x86_64", "--prefix", prefix.string(),
                           "--display", display, "--", preview, windowsPath});
    }
    const std::string helper = (ownFolder() / "formc-preview").string();
    if (screenshot) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_SCALE_FACTOR", scale.c_str(), 1);
        return runInstead({helper, "--screenshot", files[1], path});
    }
    return runInstead({helper, path});
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage("no command given");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") return std::cout << Usage << "\n" << Help << std::flush ? 0 : 1;
    if (command == "--version") return std::cout << "formc " ZANTEREL_VERSION "\n" << std::flush ? 0 : 1;
    if (command == "--check" || command == "--embed") return checkAndEmbed(args);
    if (command == "format") return format(args);
    if (command == "preview" || command == "screenshot") return preview(args);
    return usage("unknown command '" + command + "'");
}
