// Writes the manual page and the bash completion from the option table:
//     make-manual TEMPLATE VERSION MANUAL COMPLETION
// The template's @OPTIONS@ line becomes the options' list and @VERSION@ the version.
#include "host/cli/OptionDocs.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool Write(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make-manual TEMPLATE VERSION MANUAL COMPLETION\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream page;
    page << in.rdbuf();
    std::string text = page.str();
    if (!in || text.find("@OPTIONS@\n") == std::string::npos) {
        std::fprintf(stderr, "make-manual: %s has no @OPTIONS@ line\n", argv[1]);
        return 1;
    }
    std::string options = orv::ManualOptions();
    options.pop_back(); // the template's line ends it
    ReplaceAll(text, "@OPTIONS@", options);
    ReplaceAll(text, "@VERSION@", argv[2]);
    if (!Write(argv[3], text) || !Write(argv[4], orv::BashCompletion())) {
        std::fprintf(stderr, "make-manual: cannot write %s or %s\n", argv[3], argv[4]);
        return 1;
    }
    return 0;
}
