#include "io/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/memory_budget.h"
#include "base/run_error.h"
#include "base/system_error_text.h"

namespace ordomega {

DataFile::DataFile(DataFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      inMemory_(std::exchange(other.inMemory_, false)),
      bytes_(std::move(other.bytes_)),
      device_(other.device_),
      inode_(other.inode_) {}

DataFile& DataFile::operator=(DataFile&& other) noexcept {
    if (this != &other) {
        Close();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        inMemory_ = std::exchange(other.inMemory_, false);
        bytes_ = std::move(other.bytes_);
        device_ = other.device_;
        inode_ = other.inode_;
    }
    return *this;
}

DataFile::~DataFile() { Close(); }

void DataFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    inMemory_ = false;
    std::string().swap(bytes_);
}

bool DataFile::IsSameFileAs(const std::string& path) const {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return st.st_dev == device_ && st.st_ino == inode_;
}

namespace {

// Reads fd to its end into bytes. The buffer grows in steps that are each
// checked against the memory the run may still use.
void ReadWhole(int fd, const std::string& name, std::string& bytes) {
    std::size_t size = 0;
    bytes.resize(std::size_t{1} << 16);
    for (;;) {
        if (size == bytes.size()) {
            // While the buffer grows, the old and the new one are both held.
            const std::uint64_t grown = SaturatingMultiply(bytes.size(), 2);
            CheckMemoryAvailable(SaturatingAdd(grown, bytes.size()), "the data read from " + name);
            bytes.resize(static_cast<std::size_t>(grown));
        }
        const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw RunError("Cannot read the data file " + name + ": " + SystemErrorText(errno) + ".");
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    bytes.resize(size);
    bytes.shrink_to_fit();
}

}  // namespace

DataFile OpenDataFile(const std::string& path) {
    if (path.empty()) throw RunError("Cannot open the data file: no file name was given.");
    DataFile file;
    if (path == "-") {
        struct stat st {};
        if (::fstat(STDIN_FILENO, &st) != 0) {
            throw RunError(std::string("Cannot read the data file ") + kStandardInputName + ": " +
                           SystemErrorText(errno) + ".");
        }
        file.path_ = kStandardInputName;
        ReadWhole(STDIN_FILENO, file.path_, file.bytes_);
        file.inMemory_ = true;
        file.device_ = st.st_dev;
        file.inode_ = st.st_ino;
        return file;
    }
    const std::string what = "Cannot open the data file " + path + ": ";
    // Non-blocking, so that a named pipe cannot hold the program waiting for a
    // writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw RunError(what + SystemErrorText(errno) + ".");
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        throw RunError(what + SystemErrorText(error) + ".");
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw RunError(what + "it is a folder, not a file.");
    }
    const bool stream = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
    if (!S_ISREG(st.st_mode) && !stream) {
        ::close(fd);
        throw RunError(what + "it is neither a regular file nor a pipe.");
    }
    file.path_ = path;
    file.fd_ = fd;
    file.device_ = st.st_dev;
    file.inode_ = st.st_ino;
    if (stream) {
        // A pipe can be read only once: its bytes are kept for both passes.
        std::string first;
        char byte;
        ssize_t n;
        // Opened without waiting, a pipe that holds nothing and that no
        // program holds open for writing reads as its end at once.
        while ((n = ::read(fd, &byte, 1)) < 0 && errno == EINTR) {
        }
        if (n == 0) throw RunError(what + "it is a pipe, and nothing was written into it.");
        if (n > 0) first.push_back(byte);
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        ReadWhole(fd, path, file.bytes_);
        file.bytes_.insert(0, first);
        file.inMemory_ = true;
        ::close(fd);
        file.fd_ = -1;
        return file;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return file;
}

}  // namespace ordomega
