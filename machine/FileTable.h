// DOS file handles over host files. A name is looked up in the current directory first and then
// in the fallbacks the host gave for it, in order (the executable for the module; beside the
// executable and in the installed tree for the resource file). Only regular files are opened:
// never a directory, and never a pipe or a device, which could keep a read waiting for ever.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orv {

class FileTable {
  public:
    explicit FileTable(std::map<std::string, std::vector<std::string>> fallbacks);
    ~FileTable();
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    int32_t Open(const char* name);
    int64_t SeekFromEnd(int32_t handle, uint32_t offset);
    int64_t SeekFromStart(int32_t handle, uint32_t offset);
    int32_t Read(int32_t handle, uint8_t* dest, uint32_t count);
    void Close(int32_t handle);

    // The host path behind a handle ("" for none), and why the last Open failed.
    const char* HostName(int32_t handle) const;
    const char* OpenFailure() const { return openFailure_.c_str(); }

  private:
    struct OpenFile {
        std::FILE* file = nullptr;
        std::string path;
    };
    std::FILE* Handle(int32_t handle) const;
    // Opens `path` for reading; on failure records why and reports whether the file is simply
    // not there (so that a fallback may be tried).
    std::FILE* OpenPath(const std::string& path, bool& absent);

    std::map<std::string, std::vector<std::string>> fallbacks_;
    std::vector<OpenFile> files_;
    std::string openFailure_;
};

} // namespace orv
