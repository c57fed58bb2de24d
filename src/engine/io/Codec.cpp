/*
 * Converts bytes to and from hex, Base64, AES-128-CBC, raw deflate and zlib, and computes MD5 and
 * SHA-256 digests. Digests and ciphers reach OpenSSL through the function table that Crypto()
 * loads on first use, while compression calls zlib directly. Digest and Aes hold the shared work,
 * and the public functions choose the algorithm or the direction. The functions keep no state
 * between calls apart from that loaded table, and failures leave through Throw.
 */
#include "engine/io/Codec.h"

#include "engine/core/Error.h"
#include "engine/core/SharedLibrary.h"

#include <fmt/format.h>
#include <memory>
#include <openssl/evp.h>
#include <zlib.h>

namespace tess {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kAesBlock = 16;

// The cryptography library, opened with the first digest or cipher: a start that needs neither
// (only backups, downloads and a few keys do) does not load and relocate it.
struct CryptoLibrary {
    // Members are initialised in the order they are declared, so the library must stand before the
    // functions that are given it.
    SharedLibrary library{"libcrypto.so.3"};
    TESS_LIBRARY_FUNCTION(library, EVP_Digest);
    TESS_LIBRARY_FUNCTION(library, EVP_md5);
    TESS_LIBRARY_FUNCTION(library, EVP_sha256);
    TESS_LIBRARY_FUNCTION(library, EVP_aes_128_cbc);
    TESS_LIBRARY_FUNCTION(library, EVP_CIPHER_CTX_new);
    TESS_LIBRARY_FUNCTION(library, EVP_CIPHER_CTX_free);
    TESS_LIBRARY_FUNCTION(library, EVP_CipherInit_ex);
    TESS_LIBRARY_FUNCTION(library, EVP_CipherUpdate);
    TESS_LIBRARY_FUNCTION(library, EVP_CipherFinal_ex);
};

// Throws when the library cannot be had; the next call tries again. Never destroyed: a digest or
// cipher on a pool thread may still be running as the process exits.
const CryptoLibrary& Crypto()
{
    static const CryptoLibrary& crypto = *new CryptoLibrary;
    return crypto;
}

struct CipherContextFree {
    // Runs only for a context that was created, so the library is already loaded by then.
    void operator()(EVP_CIPHER_CTX* ctx) const { Crypto().EVP_CIPHER_CTX_free(ctx); }
};

std::string Digest(const EVP_MD* md, std::span<const uint8_t> data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The buffer fits the largest digest; length tells how much of it was filled. MD5 fills 16
    // bytes, which become 32 hex digits, and SHA-256 fills 32, which become 64.
    if (!Crypto().EVP_Digest(data.data(), data.size(), out, &length, md, nullptr))
        Throw(ErrorKind::InvalidOperation, "Codec", "the digest failed");
    return Codec::Hex(std::span<const uint8_t>(out, length));
}

Bytes Aes(std::span<const uint8_t> data, std::span<const uint8_t> key, std::span<const uint8_t> iv, bool encrypt)
{
    const char* origin = encrypt ? "Codec::AesEncrypt" : "Codec::AesDecrypt";
    if (key.size() != kAesBlock || iv.size() != kAesBlock)
        Throw(ErrorKind::Argument, origin,
              fmt::format("key and IV must be 16 bytes each (got {} and {})", key.size(), iv.size()));
    // Comes after the size check, so a wrong key or IV size is reported without loading the
    // library.
    const CryptoLibrary& c = Crypto();
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(c.EVP_CIPHER_CTX_new());
    if (!ctx || !c.EVP_CipherInit_ex(ctx.get(), c.EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0))
        Throw(ErrorKind::InvalidOperation, origin, "the cipher could not be set up");
    // Padding adds 1 to 16 bytes: 5 bytes encrypt to 16, and 16 bytes to 32. One spare block
    // covers both, and also the room OpenSSL asks for when decrypting.
    Bytes out(data.size() + kAesBlock);
    int written = 0, last = 0;
    // Update writes the blocks it can complete and Final the last one, right behind them. When
    // decrypting, Final also checks the padding, so a length that is not a multiple of 16 fails
    // there.
    if (!c.EVP_CipherUpdate(ctx.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) ||
        !c.EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last))
        Throw(ErrorKind::Format, origin, "the data is damaged or the key is wrong");
    out.resize(static_cast<size_t>(written + last));
    return out;
}

}  // namespace

std::string Codec::Hex(std::span<const uint8_t> data)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (uint8_t b : data) {
        // The high half comes first: 0xAF gives "af".
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string Codec::Base64Encode(std::span<const uint8_t> data)
{
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for empty or one-byte input.
    for (; i + 2 < data.size(); i += 3) {
        // Three bytes make 24 bits, read as four 6-bit indexes: "Man" is 0x4D616E, giving 19, 22,
        // 5 and 46, or "TWFu".
        uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes are left over. The missing ones count as zero bits and '=' fills the group:
    // "M" becomes "TQ==".
    if (size_t rest = data.size() - i) {
        uint32_t v = data[i] << 16;
        if (rest == 2) v |= data[i + 1] << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

Bytes Codec::Base64Decode(std::string_view text)
{
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r') clean += c;
    auto bad = [&] { Throw(ErrorKind::Format, "Codec::Base64Decode", "the text is not valid Base64"); };
    // From here on each group has its four characters, so the loop below cannot read past the end.
    // An empty text passes and decodes to no bytes.
    if (clean.size() % 4) bad();
    Bytes out;
    out.reserve(clean.size() / 4 * 3);
    for (size_t i = 0; i < clean.size(); i += 4) {
        bool final = i + 4 == clean.size();
        int pad = 0;
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = clean[i + k];
            // Padding is accepted only as the third or fourth character of the last group;
            // elsewhere '=' has no value and is rejected below.
            if (c == '=' && final && k >= 2) {
                ++pad;
                v <<= 6;
                continue;
            }
            int d = value(c);
            // A digit after padding, as in "TQ=A", is an error too.
            if (d < 0 || pad) bad();
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        out.push_back(static_cast<uint8_t>(v >> 16));
        // Each '=' takes one byte off the group: "TWE=" has pad 1 and yields two bytes, "TQ==" has
        // pad 2 and yields one.
        if (pad < 2) out.push_back(static_cast<uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

std::string Codec::Md5Hex(std::span<const uint8_t> data) { return Digest(Crypto().EVP_md5(), data); }
std::string Codec::Sha256Hex(std::span<const uint8_t> data) { return Digest(Crypto().EVP_sha256(), data); }

Bytes Codec::AesEncrypt(std::span<const uint8_t> data, std::span<const uint8_t> key, std::span<const uint8_t> iv)
{
    return Aes(data, key, iv, true);
}
Bytes Codec::AesDecrypt(std::span<const uint8_t> data, std::span<const uint8_t> key, std::span<const uint8_t> iv)
{
    return Aes(data, key, iv, false);
}

Bytes Codec::Deflate(std::span<const uint8_t> data, int level)
{
    z_stream zs{};
    // Negative window bits: a raw stream.
    if (deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        Throw(ErrorKind::Argument, "Codec::Deflate", fmt::format("bad compression level {}", level));
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete
    // the stream and any result but Z_STREAM_END is a failure.
    Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())));
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    // Ends the stream before the result is judged, so zlib's memory is released on failure as
    // well.
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) Throw(ErrorKind::InvalidOperation, "Codec::Deflate", "compression failed");
    return out;
}

Bytes Codec::Inflate(std::span<const uint8_t> data)
{
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) Throw(ErrorKind::InvalidOperation, "Codec::Inflate", "no memory");
    Bytes out;
    uint8_t chunk[16384];
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        // The unpacked size is not known beforehand, so the output is gathered in chunks. Bytes
        // after the end of the stream are ignored.
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
        // Input used up with room left in the chunk means that zlib has nothing more to give. With
        // a full chunk, output may still be pending, so the loop goes round again.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_DATA_ERROR;  // the stream ended early
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) Throw(ErrorKind::Format, "Codec::Inflate", "the data is not a complete deflate stream");
    return out;
}

std::string Codec::ZlibCompress(std::string_view data, int level)
{
    // Holds the room available going in and the bytes written coming out, hence the second resize.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), level) != Z_OK)
        Throw(ErrorKind::Argument, "Codec::ZlibCompress", fmt::format("bad compression level {}", level));
    out.resize(size);
    return out;
}

}  // namespace tess
