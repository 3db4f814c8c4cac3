/*
 * Finds the running program through the /proc/self/exe link and derives two candidate paths from
 * it, without checking that either exists; if the link cannot be read, there are none.
 */
#include "host/cli/ProgramFiles.h"

#include <filesystem>

namespace orv {

std::string ProgramFile() {
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? "" : program.string();
}

std::vector<std::string> ProgramFilePlaces(const std::string& name, const std::string& treeFolder) {
    const std::string program = ProgramFile();
    if (program.empty()) return {};
    const std::filesystem::path folder = std::filesystem::path(program).parent_path();
    // For /x/bin/orv these are /x/bin/name and /x/treeFolder/name, in that order.
    return {(folder / name).string(), (folder.parent_path() / treeFolder / name).string()};
}

} // namespace orv
