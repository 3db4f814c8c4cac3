// A file that appears at its path only when it is complete: it is written under a temporary name
// of its own beside the target, made exclusively (never an existing file, never through a link),
// and renamed over the target as the last step of a run that succeeded. A run that fails or is
// cut off leaves whatever was at the target before; only the run that made a temporary file
// removes it (a run killed outright leaves its partial file beside the target).
#pragma once

#include <string>
#include <vector>

namespace orv {

// A file a run reads or writes, with what it is to the run, for messages ("--wav", "the
// resource file").
struct RunFile {
    std::string role;
    std::string path;
};

class OutputFile {
  public:
    // Why `target` cannot be written, in a few words that name it; empty when it can: its
    // folder exists and is writable, and it is not a directory, a device or a dangling link.
    static std::string Problem(const std::string& target);

    // Makes the temporary file beside the target (a link as target: beside the file it leads
    // to, which is replaced; the link stays).
    explicit OutputFile(std::string target);
    // Removes the temporary file unless it was kept, and only while it is still the one made.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Empty when the temporary file was made; otherwise why not, with the reason.
    const std::string& Error() const { return error_; }
    // The temporary file, open for writing; -1 when it could not be made. It stays open (and
    // owned here) until this object goes: writers write through a duplicate.
    int Descriptor() const { return descriptor_; }
    // Where the writer writes.
    const std::string& Path() const { return temporary_; }
    const std::string& Target() const { return target_; }
    // Renames the temporary file over the target; false, with the reason in `error`, when that
    // fails (the temporary file is then removed).
    bool Keep(std::string& error);

  private:
    bool StillOurs() const;

    std::string target_;
    std::string temporary_;
    std::string error_;
    int descriptor_ = -1;
    bool kept_ = false;
};

// Checks every output before a run: each can be written (Problem), none is one of the inputs
// and no two are one file, by device and inode (or, for outputs not there yet, by folder and
// name). One line naming the first conflict, or empty.
std::string CheckOutputs(const std::vector<RunFile>& outputs, const std::vector<RunFile>& inputs);

// Descriptors 0, 1 and 2 that are closed are opened on /dev/null, so that no file the run opens
// later becomes standard input, output or error by chance.
void HoldStandardDescriptors();

// `text` (a path) with control characters as \xHH, safe to print on a terminal.
std::string Printable(const std::string& text);

} // namespace orv
