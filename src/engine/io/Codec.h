// Encodings, digests, the archive cipher, raw deflate and zlib. Plain functions on bytes.
// Bad input to a decoder is an Error of kind Format.
#pragma once

#include "engine/io/Bytes.h"

#include <span>
#include <string>
#include <string_view>

namespace tess {

class Codec {
public:
    // Standard alphabet with '=' padding. Decoding ignores line breaks and rejects anything else.
    static std::string Base64Encode(std::span<const uint8_t> data);
    static std::string Base64Encode(std::string_view text) { return Base64Encode(AsBytes(text)); }
    static Bytes Base64Decode(std::string_view text);

    // Lower-case hex digests.
    static std::string Md5Hex(std::span<const uint8_t> data);
    static std::string Md5Hex(std::string_view text) { return Md5Hex(AsBytes(text)); }
    static std::string Sha256Hex(std::span<const uint8_t> data);
    static std::string Sha256Hex(std::string_view text) { return Sha256Hex(AsBytes(text)); }
    static std::string Hex(std::span<const uint8_t> data);

    // AES-128 in CBC mode with PKCS#7 padding. Key and IV are 16 bytes each (Error(Argument)
    // otherwise); a wrong key or damaged data fails to decrypt with Error(Format).
    static Bytes AesEncrypt(std::span<const uint8_t> data, std::span<const uint8_t> key, std::span<const uint8_t> iv);
    static Bytes AesDecrypt(std::span<const uint8_t> data, std::span<const uint8_t> key, std::span<const uint8_t> iv);

    // Raw deflate streams: no zlib header, no checksum. Level -1 is the default, 0..9 otherwise.
    static Bytes Deflate(std::span<const uint8_t> data, int level = -1);
    static Bytes Inflate(std::span<const uint8_t> data);
    // A zlib stream (header and checksum), the form of the compressed version list.
    static std::string ZlibCompress(std::string_view data, int level = 9);
};

}  // namespace tess
