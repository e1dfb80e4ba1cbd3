#include "io/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <chrono>
#include <functional>
#include <random>
#include <utility>

#include "base/run_error.h"
#include "base/system_error_text.h"

namespace ordomega {

namespace {

constexpr std::size_t kBufferLimit = 1 << 16;

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links at the last component until a non-link (or a
// missing file, for a link that dangles) is reached.
std::string ResolveLinks(const std::string& path, const std::string& kind) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0) return current;
        target.resize(static_cast<std::size_t>(n));
        if (!target.empty() && target[0] != '/') target = DirectoryOf(current) + "/" + target;
        current = target;
    }
    throw RunError("Cannot create the " + kind + " " + path + ": " + SystemErrorText(ELOOP) + ".");
}

// The temporary file beside the target: ".ordomega-" and six random
// characters, ".tmp". Short and of fixed length, so that any name that fits
// the folder leaves room for it.
constexpr const char* kTempPrefix = ".ordomega-";
constexpr std::size_t kTempRandom = 6;
constexpr std::size_t kTempNameBytes = 10 + kTempRandom + 4;

// The name that is saved at the end must fit the file system, or the rename
// after the whole analysis would fail; so it is checked now.
void CheckNameFits(const std::string& path, const std::string& what) {
    const std::string folder = DirectoryOf(path);
    const std::string name = BaseNameOf(path);
    long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = NAME_MAX;
    if (name.size() > static_cast<std::size_t>(nameMax)) {
        throw RunError(what + "its name is " + std::to_string(name.size()) + " bytes long, but the file system allows at most " +
                       std::to_string(nameMax) + "; choose a shorter name.");
    }
    constexpr std::size_t kLongestPath = PATH_MAX - 1;  // PATH_MAX counts the closing NUL
    if (path.size() > kLongestPath) {
        throw RunError(what + "its path is " + std::to_string(path.size()) + " bytes long, more than the " +
                       std::to_string(kLongestPath) + " the system allows; choose a shorter path.");
    }
    if (folder.size() + 1 + kTempNameBytes > kLongestPath) {
        throw RunError(what + "its folder's path is " + std::to_string(folder.size()) +
                       " bytes long, which leaves no room for the temporary file beside it within the " +
                       std::to_string(kLongestPath) + " bytes the system allows; choose a shorter path.");
    }
}

}  // namespace

ReportFile::ReportFile(const std::string& targetPath, std::string kind)
    : kind_(std::move(kind)), targetPath_(targetPath) {
    const std::string what = "Cannot create the " + kind_ + " " + targetPath + ": ";
    if (targetPath.empty()) throw RunError("Cannot create the " + kind_ + ": no file name was given.");
    if (targetPath.back() == '/') throw RunError(what + "it names a folder, not a file.");
    resolvedPath_ = ResolveLinks(targetPath, kind_);
    CheckNameFits(resolvedPath_, what);

    struct stat st {};
    if (::stat(resolvedPath_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw RunError(what + "it is a folder, not a file.");
        if (!S_ISREG(st.st_mode)) throw RunError(what + "it is not a regular file.");
        // An existing report that may not be written is not replaced either.
        if (::access(resolvedPath_.c_str(), W_OK) != 0) throw RunError(what + SystemErrorText(errno) + ".");
        keepMode_ = true;
        modeBits_ = st.st_mode & 07777;
    }

    // The report goes into an unnamed file in the target's folder that gets a
    // name only when it is saved, so a run that is killed or crashes leaves
    // nothing behind. Where the file system has no unnamed files, a named
    // temporary file is used, removed at every ending short of a crash.
    const std::string folder = DirectoryOf(resolvedPath_);
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ >= 0) return;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        throw RunError(what + "no file can be created in the folder " + folder + " (" + SystemErrorText(errno) + ").");
    }
    tempPath_ = FreshName(what, [this](const std::string& candidate) {
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        return fd_ >= 0;
    });
}

// A fresh name beside the target, taken by `create` exclusively so that
// nothing else is ever overwritten.
std::string ReportFile::FreshName(const std::string& what, const std::function<bool(const std::string&)>& create) {
    const std::string stem = DirectoryOf(resolvedPath_) + "/" + kTempPrefix;
    std::mt19937_64 random(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                           static_cast<std::uint64_t>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        std::string suffix;
        for (std::size_t i = 0; i < kTempRandom; ++i) suffix += kDigits[random() % 36];
        const std::string candidate = stem + suffix + ".tmp";
        if (create(candidate)) return candidate;
        if (errno != EEXIST) {
            const int error = errno;
            throw RunError(what + "no file can be created in the folder " + DirectoryOf(resolvedPath_) + " (" +
                           SystemErrorText(error) + ").");
        }
    }
    throw RunError(what + "no temporary file name could be found in its folder.");
}

ReportFile::~ReportFile() { Discard(); }

void ReportFile::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

void ReportFile::Fail(const std::string& action, int error) {
    Discard();
    throw RunError("Cannot " + action + " the " + kind_ + " " + targetPath_ + ": " + SystemErrorText(error) + ".");
}

void ReportFile::Append(std::string_view bytes) {
    if (fd_ < 0) throw RunError("The " + kind_ + " " + targetPath_ + " is no longer open for writing.");
    buffer_.append(bytes);
    if (buffer_.size() >= kBufferLimit) Flush();
}

bool ReportFile::CopyToNewFile(const std::string& path) {
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (out < 0) return false;
    char chunk[1 << 16];
    off_t offset = 0;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::pread(fd_, chunk, sizeof chunk, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, chunk + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            if (ok) done += w;
        }
        if (!ok) break;
        offset += n;
    }
    if (ok && keepMode_ && ::fchmod(out, static_cast<mode_t>(modeBits_)) != 0) ok = false;
    if (ok && ::fsync(out) != 0 && errno != EINVAL) ok = false;
    int error = errno;
    if (::close(out) != 0 && ok && errno != EINTR) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(path.c_str());
        errno = error == EEXIST ? EIO : error;  // never mistaken for a name clash
    }
    return ok;
}

void ReportFile::Flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("write", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

void ReportFile::Commit() {
    if (fd_ < 0) throw RunError("The " + kind_ + " " + targetPath_ + " is no longer open for writing.");
    Flush();
    if (keepMode_ && ::fchmod(fd_, static_cast<mode_t>(modeBits_)) != 0) Fail("write", errno);
    if (::fsync(fd_) != 0 && errno != EINVAL) Fail("write", errno);
    if (tempPath_.empty()) {
        // The unnamed file gets its temporary name only now, just before the
        // rename that makes it the report.
        // Linking goes through /proc; without it (some containers and
        // chroots) the bytes are copied into a named temporary file.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        try {
            tempPath_ = FreshName("Cannot save the " + kind_ + " " + targetPath_ + ": ", [&](const std::string& candidate) {
                if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
                if (errno == EEXIST) return false;
                return CopyToNewFile(candidate);
            });
        } catch (const RunError&) {
            Discard();
            throw;
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) Fail("write", errno);
    if (::rename(tempPath_.c_str(), resolvedPath_.c_str()) != 0) Fail("save", errno);
    tempPath_.clear();
    // Make the rename itself durable; a failure here loses nothing already saved.
    const int dir = ::open(DirectoryOf(resolvedPath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace ordomega
