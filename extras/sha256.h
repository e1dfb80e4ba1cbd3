#pragma once
// SHA-256 message digest (FIPS 180-4), used to identify the data file that a
// summary was computed from.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ordomega {

class Sha256 {
public:
    Sha256();
    void Update(const void* data, std::size_t size);
    void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
    // Pads the message and returns the digest; the object is then spent.
    std::array<uint8_t, 32> Final();

private:
    void Compress(const uint8_t* block);

    std::array<uint32_t, 8> state_;
    std::array<uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    uint64_t total_bytes_ = 0;
};

// Lower-case hexadecimal digest of a byte string.
std::string Sha256Hex(std::string_view bytes);

// Lower-case hexadecimal digest of a file's contents. Throws RunError with a
// message naming the file when it cannot be read.
std::string Sha256HexOfFile(const std::string& path);

// The same for an open file, read from its start without moving its file
// offset, so that a reader of the same descriptor is not disturbed. `path`
// only names the file in the RunError.
std::string Sha256HexOfDescriptor(int fd, const std::string& path);

}  // namespace ordomega
