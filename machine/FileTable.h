// DOS file handles over host files. A name is looked up in the current directory first and then
// in the fallback the host gave for it (the executable for the module, the folder of the
// executable for the resource file).
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orv {

class FileTable {
  public:
    explicit FileTable(std::map<std::string, std::string> fallbacks);
    ~FileTable();
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    int32_t Open(const char* name);
    int64_t SeekFromEnd(int32_t handle, uint32_t offset);
    int64_t SeekFromStart(int32_t handle, uint32_t offset);
    int32_t Read(int32_t handle, uint8_t* dest, uint32_t count);
    void Close(int32_t handle);

  private:
    std::FILE* Handle(int32_t handle) const;

    std::map<std::string, std::string> fallbacks_;
    std::vector<std::FILE*> files_;
};

} // namespace orv
