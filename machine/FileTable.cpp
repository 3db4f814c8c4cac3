/*
 * Gives out small integers as handles for host files opened for binary reading. A handle is an
 * index into files_, where null marks a closed slot. The seeks, Read and Close go through Handle,
 * which turns a closed or out-of-range handle into null; they then return -1 or, in Close, do
 * nothing.
 */
#include "machine/FileTable.h"

#include <algorithm>

namespace orv {

FileTable::FileTable(std::map<std::string, std::string> fallbacks)
    : fallbacks_(std::move(fallbacks)) {}

FileTable::~FileTable() {
    for (std::FILE* f : files_)
        if (f) std::fclose(f);
}

std::FILE* FileTable::Handle(int32_t handle) const {
    if (handle < 0 || static_cast<size_t>(handle) >= files_.size()) return nullptr;
    return files_[static_cast<size_t>(handle)];
}

int32_t FileTable::Open(const char* name) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) {
        auto it = fallbacks_.find(name);
        if (it != fallbacks_.end()) f = std::fopen(it->second.c_str(), "rb");
    }
    if (!f) return -1;
    // The first closed slot is reused: with 0, 1 and 2 open, closing 1 makes the next Open return
    // 1.
    auto slot = std::find(files_.begin(), files_.end(), nullptr);
    if (slot != files_.end()) {
        *slot = f;
        return static_cast<int32_t>(slot - files_.begin());
    }
    files_.push_back(f);
    return static_cast<int32_t>(files_.size() - 1);
}

int64_t FileTable::SeekFromEnd(int32_t handle, uint32_t offset) {
    std::FILE* f = Handle(handle);
    // The offset counts back from the end, so 0 returns the file's size.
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
        // The slot is emptied, not erased, so higher handles keep their index and the destructor
        // does not close the file again.
        files_[static_cast<size_t>(handle)] = nullptr;
    }
}

} // namespace orv
