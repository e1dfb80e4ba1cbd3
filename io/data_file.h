#pragma once
// The data file of a run, opened for reading before the report is named.
// It stays open until the run ends; both reading passes use the same open
// file, so a file replaced on disk in between cannot mix into one run.

#include <sys/types.h>

#include <string>

namespace ordomega {

class DataFile {
public:
    DataFile() = default;
    DataFile(DataFile&& other) noexcept;
    DataFile& operator=(DataFile&& other) noexcept;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    ~DataFile();

    // The path as the user gave it; it goes into the report's first line.
    const std::string& Path() const { return path_; }
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // True when the file at `path` is this very file (same device and inode),
    // whatever spelling, symbolic link or hard link leads to it.
    bool IsSameFileAs(const std::string& path) const;
    void Close();

private:
    friend DataFile OpenDataFile(const std::string& path);
    std::string path_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// Opens a regular file for reading. Throws RunError naming the file and the
// reason when it is missing, a directory or otherwise not readable.
DataFile OpenDataFile(const std::string& path);

}  // namespace ordomega
