#include "extras/sha256.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <openssl/err.h>
#include <openssl/evp.h>

#include "base/file_system.h"
#include "base/run_error.h"

namespace ordomega {

namespace {

std::string Hex(const std::array<uint8_t, 32>& digest) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : digest) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// The library's failures are not the user's doing and cannot be retried; the
// message says which step failed and the library's own reason.
[[noreturn]] void LibraryFailure(const char* step) {
    char reason[256] = "no reason given";
    if (const unsigned long code = ERR_get_error(); code != 0) ERR_error_string_n(code, reason, sizeof reason);
    ERR_clear_error();
    throw RunError(std::string("The system's crypto library could not ") + step + " a SHA-256 checksum: " + reason);
}

}  // namespace

void Sha256::ContextDeleter::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    if (!context_) throw std::bad_alloc();
    if (EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) LibraryFailure("start");
}

void Sha256::Update(const void* data, std::size_t size) {
    if (size > 0 && EVP_DigestUpdate(context_.get(), data, size) != 1) LibraryFailure("compute");
}

std::array<uint8_t, 32> Sha256::Final() {
    std::array<uint8_t, 32> digest;
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_.get(), digest.data(), &length) != 1 || length != digest.size())
        LibraryFailure("finish");
    return digest;
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256 h;
    h.Update(bytes);
    return Hex(h.Final());
}

std::string Sha256HexOfFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) throw RunError("Cannot read the data file " + path + " to compute its checksum: " + std::strerror(errno));
    Sha256 h;
    char buf[65536];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0) h.Update(buf, got);
    if (std::ferror(f.get())) throw RunError("Cannot read the data file " + path + " to compute its checksum.");
    return Hex(h.Final());
}

std::string Sha256HexOfDescriptor(int fd, const std::string& path) {
    Sha256 h;
    char buf[65536];
    std::uint64_t offset = 0;
    for (;;) {
        const std::int64_t got = platform::ReadAt(fd, buf, sizeof buf, offset);
        if (got < 0) {
            throw RunError("Cannot read the data file " + path + " to compute its checksum: " + std::strerror(errno));
        }
        if (got == 0) break;
        h.Update(buf, static_cast<std::size_t>(got));
        offset += static_cast<std::uint64_t>(got);
    }
    return Hex(h.Final());
}

}  // namespace ordomega
