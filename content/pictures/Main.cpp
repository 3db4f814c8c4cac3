// Writes the show's resource file, kalimbra.ns, to the path given on the command line.
#include "content/pictures/ResourceFile.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return EXIT_FAILURE;
    }
    std::vector<pictures::PictureReport> reports;
    const std::vector<uint8_t> file = pictures::BuildResourceFile(&reports);
    // The colour error of every picture as the screen shows it, in CIE76 delta E.
    std::printf("picture              median   95th\n");
    for (const pictures::PictureReport& r : reports)
        std::printf("%2u %-16s %7.2f %7.2f\n", r.index, r.name, r.error.median, r.error.p95);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
