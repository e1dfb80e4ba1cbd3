#pragma once
// Reads an open file line by line. Lines end at CR LF, a lone LF or a lone
// CR; the ending is not part of the line, and a last line without an ending
// is still a line. A UTF-8 byte-order mark at the start of the file is
// skipped and remembered. Lines are handled as bytes: in CP932 and in UTF-8
// neither CR, LF nor "/" ever occurs inside a multi-byte character.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ordomega {

class LineReader {
public:
    // Reads from fd (not owned); `path` names the file in messages.
    LineReader(int fd, std::string path);

    // Goes back to the start of the file for another pass.
    void Rewind();

    // Reads the next line into `line`. Returns false at the end of the file.
    // Throws RunError when the file cannot be read or when the line is longer
    // than maxBytes, so that a huge line cannot exhaust the memory.
    bool ReadLine(std::string& line, std::size_t maxBytes);

    // Skips the next line without keeping it, however long it is. Returns
    // false at the end of the file; otherwise firstByte is the line's first
    // byte, or -1 for an empty line.
    bool SkipLine(int& firstByte);

    // Number of the line read last, counted from 1.
    std::int64_t LineNumber() const { return lineNumber_; }
    // True when the file starts with a UTF-8 byte-order mark.
    bool HasUtf8Bom() const { return utf8Bom_; }
    const std::string& Path() const { return path_; }

private:
    // Next byte of the file, or -1 at its end.
    int Next();
    bool Fill();

    int fd_;
    std::string path_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    bool atStart_ = true;
    bool afterCr_ = false;  // the last line ended at a CR: skip an LF next
    bool utf8Bom_ = false;
    std::int64_t lineNumber_ = 0;
};

}  // namespace ordomega
