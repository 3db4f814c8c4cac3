// A file that appears at its path only when it is complete: it is written under a temporary name
// beside the target and renamed over it at the end, so that a run that fails or is cut off
// leaves whatever was at the target before (and a cut-off run its partial file beside it).
#pragma once

#include <string>

namespace orv {

class OutputFile {
  public:
    // Why `target` cannot be written, in a few words that name it; empty when it can: its
    // folder exists and is writable, and it is not a directory or a device.
    static std::string Problem(const std::string& target);

    explicit OutputFile(std::string target);
    // Removes the temporary file unless it was kept.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Where the writer writes.
    const std::string& Path() const { return temporary_; }
    const std::string& Target() const { return target_; }
    // Renames the temporary file over the target; false, with the reason in `error`, when that
    // fails (the temporary file is then removed).
    bool Keep(std::string& error);

  private:
    std::string target_;
    std::string temporary_;
    bool kept_ = false;
};

} // namespace orv
