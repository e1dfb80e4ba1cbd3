#include "io/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/run_error.h"
#include "base/system_error_text.h"

namespace ordomega {

LineReader::LineReader(int fd, std::string path) : fd_(fd), path_(std::move(path)), buffer_(1 << 16, '\0') {}

void LineReader::Rewind() {
    if (::lseek(fd_, 0, SEEK_SET) < 0) {
        throw RunError("Cannot read the data file " + path_ + ": " + SystemErrorText(errno) + ".");
    }
    pos_ = end_ = 0;
    eof_ = false;
    atStart_ = true;
    afterCr_ = false;
    utf8Bom_ = false;
    lineNumber_ = 0;
}

bool LineReader::Fill() {
    if (eof_) return false;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw RunError("Cannot read the data file " + path_ + ": " + SystemErrorText(errno) + ".");
        }
        pos_ = 0;
        end_ = static_cast<std::size_t>(n);
        if (n == 0) eof_ = true;
        break;
    }
    if (atStart_ && end_ > 0) {
        atStart_ = false;
        if (end_ >= 3 && buffer_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            utf8Bom_ = true;
            pos_ = 3;
        }
    }
    return end_ > pos_ || (!eof_ && Fill());
}

int LineReader::Next() {
    if (pos_ >= end_ && !Fill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_++]);
}

bool LineReader::ReadLine(std::string& line, std::size_t maxBytes) {
    line.clear();
    int c = Next();
    if (c == '\n' && afterCr_) c = Next();  // the LF of a CR LF ending
    afterCr_ = false;
    if (c < 0) return false;
    ++lineNumber_;
    while (c >= 0 && c != '\n' && c != '\r') {
        // Copy the run of ordinary bytes in the buffer at once.
        std::size_t stop = pos_;
        while (stop < end_ && buffer_[stop] != '\n' && buffer_[stop] != '\r') ++stop;
        if (line.size() + 1 + (stop - pos_) > maxBytes) {
            throw RunError(path_ + ", line " + std::to_string(lineNumber_) + ": the line is longer than " +
                           std::to_string(maxBytes) + " bytes; this is not a data file that can be read.");
        }
        line.push_back(static_cast<char>(c));
        line.append(buffer_, pos_, stop - pos_);
        pos_ = stop;
        c = Next();
    }
    afterCr_ = (c == '\r');
    return true;
}

bool LineReader::SkipLine(int& firstByte) {
    int c = Next();
    if (c == '\n' && afterCr_) c = Next();
    afterCr_ = false;
    if (c < 0) return false;
    ++lineNumber_;
    firstByte = (c == '\n' || c == '\r') ? -1 : c;
    while (c >= 0 && c != '\n' && c != '\r') {
        // Jump to the next line ending in the buffer; a skipped line may be
        // gigabytes long.
        const char* begin = buffer_.data() + pos_;
        const char* stop = begin + (end_ - pos_);
        const char* lf = static_cast<const char*>(std::memchr(begin, '\n', end_ - pos_));
        const char* cr = static_cast<const char*>(std::memchr(begin, '\r', static_cast<std::size_t>((lf ? lf : stop) - begin)));
        pos_ = static_cast<std::size_t>((cr ? cr : lf ? lf : stop) - buffer_.data());
        c = Next();
    }
    afterCr_ = (c == '\r');
    return true;
}

}  // namespace ordomega
