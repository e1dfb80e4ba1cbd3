#include "io/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/run_error.h"
#include "base/system_error_text.h"

namespace ordomega {

DataFile::DataFile(DataFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), device_(other.device_), inode_(other.inode_) {}

DataFile& DataFile::operator=(DataFile&& other) noexcept {
    if (this != &other) {
        Close();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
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
}

bool DataFile::IsSameFileAs(const std::string& path) const {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return st.st_dev == device_ && st.st_ino == inode_;
}

DataFile OpenDataFile(const std::string& path) {
    const std::string what = "Cannot open the data file " + path + ": ";
    if (path.empty()) throw RunError("Cannot open the data file: no file name was given.");
    // Non-blocking, so that a named pipe cannot hold the program waiting for a
    // writer; only regular files are accepted below.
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
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw RunError(what + "it is not a regular file.");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    DataFile file;
    file.path_ = path;
    file.fd_ = fd;
    file.device_ = st.st_dev;
    file.inode_ = st.st_ino;
    return file;
}

}  // namespace ordomega
