/*
 * Keeps open host files in a vector whose index is the handle, so handles start at 0 and an entry
 * with a null stream is free. Open tries the name itself, then its fallbacks, and stores the
 * winning stream with its path. Seeking, reading and closing all go through Handle, which turns a
 * bad or closed handle into null. Streams still open are closed by the destructor.
 */
#include "machine/FileTable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

FileTable::FileTable(std::map<std::string, std::vector<std::string>> fallbacks)
    : fallbacks_(std::move(fallbacks)) {}

FileTable::~FileTable() {
    for (const OpenFile& f : files_)
        if (f.file) std::fclose(f.file);
}

std::FILE* FileTable::Handle(int32_t handle) const {
    if (handle < 0 || static_cast<size_t>(handle) >= files_.size()) return nullptr;
    return files_[static_cast<size_t>(handle)].file;
}

// The pointer refers to the table's own string, so a later Open or Close may invalidate it.
const char* FileTable::HostName(int32_t handle) const {
    if (Handle(handle) == nullptr) return "";
    return files_[static_cast<size_t>(handle)].path.c_str();
}

std::FILE* FileTable::OpenPath(const std::string& path, bool& absent) {
    absent = false;
    // Opened without waiting, so that a pipe in the file's place is refused rather than waited
    // on for ever; only regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file lets Open go on to a fallback; one that exists but is refused ends
        // the search.
        absent = errno == ENOENT;
        openFailure_ = path + " cannot be opened: " + std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    std::FILE* f = nullptr;
    if (::fstat(fd, &status) != 0)
        openFailure_ = path + " cannot be opened: " + std::strerror(errno);
    else if (S_ISDIR(status.st_mode))
        openFailure_ = path + " is a directory";
    else if (!S_ISREG(status.st_mode))
        openFailure_ = path + " is not a regular file";
    else if (::fcntl(fd, F_SETFL, 0) != 0 || (f = ::fdopen(fd, "rb")) == nullptr)
        openFailure_ = path + " cannot be opened: " + std::strerror(errno);
    // Once fdopen succeeds the stream owns the descriptor; on every other path it must be closed
    // here.
    if (f == nullptr) ::close(fd);
    return f;
}

int32_t FileTable::Open(const char* name) {
    bool absent = false;
    std::string path = name;
    std::FILE* f = OpenPath(path, absent);
    if (f == nullptr && absent) {
        const auto fallback = fallbacks_.find(name);
        const std::vector<std::string> none;
        const std::vector<std::string>& places =
            fallback == fallbacks_.end() ? none : fallback->second;
        std::string tried = std::string(name) + " is not in the current directory";
        for (const std::string& place : places) {
            path = place;
            f = OpenPath(path, absent);
            if (f != nullptr || !absent) break;
            tried += ", nor at " + place;
        }
        // When every place was absent, the full list replaces the last place's message; any other
        // failure keeps OpenPath's reason.
        if (f == nullptr && absent) openFailure_ = tried;
    }
    if (!f) return -1;
    // The lowest free slot is reused: with 0, 1 and 2 open, closing 1 makes the next handle 1.
    auto slot = std::find_if(files_.begin(), files_.end(),
                             [](const OpenFile& open) { return open.file == nullptr; });
    if (slot == files_.end()) slot = files_.insert(files_.end(), OpenFile{});
    *slot = {f, path};
    return static_cast<int32_t>(slot - files_.begin());
}

int64_t FileTable::SeekFromEnd(int32_t handle, uint32_t offset) {
    std::FILE* f = Handle(handle);
    // The offset counts back from the end: 4 in a 100-byte file gives position 96.
    if (!f || std::fseek(f, -static_cast<long>(offset), SEEK_END) != 0) return -1;
    return std::ftell(f);
}

int64_t FileTable::SeekFromStart(int32_t handle, uint32_t offset) {
    std::FILE* f = Handle(handle);
    if (!f || std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return -1;
    return std::ftell(f);
}

int32_t FileTable::Read(int32_t handle, uint8_t* dest, uint32_t count) {
    std::FILE* f = Handle(handle);
    if (!f) return -1;
    return static_cast<int32_t>(std::fread(dest, 1, count, f));
}

void FileTable::Close(int32_t handle) {
    if (std::FILE* f = Handle(handle)) {
        std::fclose(f);
        // The slot is emptied rather than erased, so later handles keep their indexes.
        files_[static_cast<size_t>(handle)] = {};
    }
}

} // namespace orv
