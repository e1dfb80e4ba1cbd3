#pragma once
// Temporary folders and whole-file reads and writes for tests.

#include <initializer_list>
#include <string>
#include <vector>

namespace ordomega::testing {

// A fresh folder under the system's temporary folder, removed with all its
// contents when the object is destroyed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // Path of `name` inside the folder.
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes to `name` inside the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // Names of the entries of the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string path_;
};

// Writes bytes to path, replacing the file; fails the test on error.
void WriteFileBytes(const std::string& path, const std::string& bytes);
// The whole file's bytes; fails the test (and returns "") on error.
std::string ReadFileBytes(const std::string& path);
// Joins lines with CR LF after each one, as the report ends every line.
std::string CrLfLines(std::initializer_list<std::string> lines);
// A test data file from tests/data.
std::string TestDataPath(const std::string& name);

}  // namespace ordomega::testing
