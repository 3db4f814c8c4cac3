#include "host/cli/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace orv {

namespace fs = std::filesystem;

std::string OutputFile::Problem(const std::string& target) {
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (fs::is_directory(status)) return target + " is a directory";
    if (fs::exists(status) && !fs::is_regular_file(status))
        return target + " is not a regular file";
    const fs::path folder =
        fs::path(target).parent_path().empty() ? fs::path(".") : fs::path(target).parent_path();
    if (!fs::is_directory(folder, error)) return "the folder of " + target + " does not exist";
    if (::access(folder.c_str(), W_OK) != 0)
        return "cannot write in the folder of " + target + ": " + std::strerror(errno);
    return {};
}

OutputFile::OutputFile(std::string target)
    : target_(std::move(target)), temporary_(target_ + ".part") {}

OutputFile::~OutputFile() {
    if (!kept_) std::remove(temporary_.c_str());
}

bool OutputFile::Keep(std::string& error) {
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = "cannot move " + temporary_ + " to " + target_ + ": " + std::strerror(errno);
        std::remove(temporary_.c_str());
        return false;
    }
    kept_ = true;
    return true;
}

} // namespace orv
