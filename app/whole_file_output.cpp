#include "app/whole_file_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/run_error.h"

namespace ordomega {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
    throw RunError("Cannot write the " + what + " " + path + ": " + std::strerror(err));
}

}  // namespace

void WriteWholeFile(const std::string& path, std::string_view bytes, const std::string& what) {
    if (path.empty()) throw RunError("The " + what + " needs a file name.");
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) Fail(what, path, errno);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            Fail(what, path, err);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // mkstemp creates the file readable by its owner only; give it the
    // permissions an ordinary new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced != 0 || closed != 0) {
        const int err = synced != 0 ? synced : closed;
        ::unlink(temp.c_str());
        Fail(what, path, err);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Fail(what, path, err);
    }
}

}  // namespace ordomega
