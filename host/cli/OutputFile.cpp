/*
 * Writes outputs so that a finished file replaces its target in one step. CheckOutputs is the look
 * ahead, refusing targets that cannot be written or that coincide with an input or another output;
 * an OutputFile then creates its temporary file, lends out the descriptor and path, and either
 * renames the file in Keep or removes it in the destructor. Both ends first ask StillOurs, since
 * they act on a name that may by then belong to another file. Paths are compared by device and
 * inode, because one file can be spelled in many ways.
 */
#include "host/cli/OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

// "a.wav" gives ".", "/a.wav" gives "/" and "out/a.wav" gives "out", so the result can always be
// passed to stat.
std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsLink(const std::string& path) {
    // lstat looks at the link itself, where stat would report on the file behind it.
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// The file a link leads to; the path itself when it is no link, or "" for a dangling link.
std::string Resolved(const std::string& path) {
    // Plain paths return early because realpath fails on a file that does not exist yet, the usual
    // case for an output.
    if (!IsLink(path)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return {};
    std::string resolved = real;
    std::free(real);
    return resolved;
}

// Six letters and digits no other run is likely to choose.
std::string UniqueTag() {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    // GRND_NONBLOCK can fail instead of waiting for entropy. The fallback mixes the process id,
    // which differs between running processes, with a counter, which gives each retry a new tag.
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != sizeof bytes) {
        static unsigned counter = 0;
        const unsigned mix = static_cast<unsigned>(getpid()) * 2654435761u + ++counter * 40503u;
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(mix >> i * 5);
    }
    std::string tag;
    for (unsigned char b : bytes) tag += Letters[b % (sizeof Letters - 1)];
    return tag;
}

// "name.XXXXXX.part" beside `target`, the name shortened where the whole would be too long.
std::string TemporaryName(const std::string& target) {
    const std::string suffix = "." + UniqueTag() + ".part";
    std::string base = BaseName(target);
    // The suffix takes 12 bytes, so with a NAME_MAX of 255 the base is cut to 243.
    if (base.size() + suffix.size() > NAME_MAX) base.resize(NAME_MAX - suffix.size());
    const std::string folder = Folder(target);
    // A bare name stays bare, and the root folder gets no second slash.
    return (target.find('/') == std::string::npos ? ""
            : folder == "/"                       ? "/"
                                                  : folder + "/") +
           base + suffix;
}

// What identifies a file whatever it is called: its device and inode; for an output not there
// yet, its folder's device and inode and its name.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name; // empty for a file that exists
    bool operator==(const Identity&) const = default;
};

// With `mayBeNew`, a missing file is known by its folder and name, so "a.wav" and "./a.wav" are
// equal before either exists. Inputs pass false and get nullopt when missing.
std::optional<Identity> IdentityOf(const std::string& path, bool mayBeNew) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) return Identity{status.st_dev, status.st_ino, {}};
    if (!mayBeNew || errno != ENOENT) return std::nullopt;
    const std::string resolved = Resolved(path);
    if (resolved.empty() || ::stat(Folder(resolved).c_str(), &status) != 0) return std::nullopt;
    return Identity{status.st_dev, status.st_ino, BaseName(resolved)};
}

} // namespace

std::string OutputFile::Problem(const std::string& target) {
    const std::string shown = Printable(target);
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return shown + " is a directory";
        if (!S_ISREG(status.st_mode)) return shown + " is not a regular file";
    } else if (IsLink(target)) {
        return shown + " is a link to nothing";
    }
    // For a link this is the folder of the file behind it, because the temporary file is made and
    // renamed there.
    const std::string folder = Folder(Resolved(target));
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return "the folder of " + shown + " does not exist";
    if (::access(folder.c_str(), W_OK) != 0)
        return "cannot write in the folder of " + shown + ": " + std::strerror(errno);
    return {};
}

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {
    // A dangling link resolves to "", and the path then stays as given.
    if (const std::string resolved = Resolved(target_); !resolved.empty()) target_ = resolved;
    // Files are made as any program makes them: 0666 less the umask.
    constexpr int Attempts = 16;
    for (int attempt = 0; attempt < Attempts && descriptor_ < 0; ++attempt) {
        temporary_ = TemporaryName(target_);
        descriptor_ =
            ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try with a new tag; a missing folder or a
        // full disk would fail again.
        if (descriptor_ < 0 && errno != EEXIST) break;
    }
    if (descriptor_ < 0)
        error_ = "cannot create " + Printable(temporary_) + ": " + std::strerror(errno);
}

// Compares the file behind the descriptor with the one now under the temporary name. The open
// descriptor keeps the inode from being reused, so equal numbers mean the same file; lstat makes a
// link put in its place count as different.
bool OutputFile::StillOurs() const {
    struct stat made {
    }, now{};
    return descriptor_ >= 0 && ::fstat(descriptor_, &made) == 0 &&
           ::lstat(temporary_.c_str(), &now) == 0 && made.st_dev == now.st_dev &&
           made.st_ino == now.st_ino;
}

OutputFile::~OutputFile() {
    // Must come before the close, as the check needs the open descriptor.
    if (!kept_ && StillOurs()) ::unlink(temporary_.c_str());
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool OutputFile::Keep(std::string& error) {
    if (!StillOurs()) {
        error = Printable(temporary_) + " was replaced while it was written";
        return false;
    }
    // Both names are in one folder, so the rename replaces the target in a single step and readers
    // see either the old file or the new one.
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = "cannot move " + Printable(temporary_) + " to " + Printable(target_) + ": " +
                std::strerror(errno);
        ::unlink(temporary_.c_str());
        return false;
    }
    // Keeps the destructor from looking for the temporary name, which is gone after the rename.
    kept_ = true;
    return true;
}

std::string CheckOutputs(const std::vector<RunFile>& outputs, const std::vector<RunFile>& inputs) {
    std::vector<std::pair<const RunFile*, Identity>> seen;
    for (const RunFile& output : outputs) {
        if (std::string problem = OutputFile::Problem(output.path); !problem.empty())
            return output.role + ": " + problem;
        const std::optional<Identity> id = IdentityOf(output.path, true);
        if (!id) continue;
        for (const RunFile& input : inputs) {
            // A missing input gives nullopt, which never equals the identity held here.
            if (IdentityOf(input.path, false) == id)
                return output.role + " " + Printable(output.path) + " is " + input.role + " (" +
                       Printable(input.path) + "): it would be destroyed";
        }
        for (const auto& [other, otherId] : seen) {
            if (otherId == *id)
                return other->role + " " + Printable(other->path) + " and " + output.role + " " +
                       Printable(output.path) + " are the same file";
        }
        seen.emplace_back(&output, *id);
    }
    return {};
}

void HoldStandardDescriptors() {
    // Going upwards matters: open returns the lowest free number, which is `fd` only once those
    // below it are taken.
    for (int fd = 0; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the one just found closed.
        const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (held >= 0 && held != fd) ::close(held);
    }
}

std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // As unsigned values, bytes of 0x80 and up pass unchanged, so UTF-8 names stay readable.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            // Room for four characters, such as \x1B, and the terminator.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace orv
