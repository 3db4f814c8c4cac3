// The command line: any words at all give options or one error line, never a crash.
#include "host/cli/Options.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Words are separated by NUL bytes, as argv would hold them.
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    orv::ParsedOptions parsed = orv::ParseOptions(args);
    if (parsed.error.empty() == false && parsed.error.find('\n') != std::string::npos)
        __builtin_trap();
    return 0;
}
