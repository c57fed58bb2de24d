/*
 * Checks text encodings, digests, AES-CBC and two forms of compression, against fixed vectors
 * where the output is known and by round trip where it is not. The tests share no state, so they
 * can run in any order. Malformed input is expected to end in a thrown Error, not in a short or
 * empty result.
 */
#include "engine/io/Codec.h"
#include "engine/core/Error.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace tess;

TEST(Codec, Base64MatchesTheStandardVectors)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto& [plain, encoded] : cases) {
        EXPECT_EQ(Codec::Base64Encode(std::string_view(plain)), encoded);
        EXPECT_EQ(AsText(Codec::Base64Decode(encoded)), plain);
    }
    // 256 is 3 * 85 + 1, so this input covers every byte value and also ends in a padded group: 86
    // groups, 344 characters.
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(Codec::Base64Decode(Codec::Base64Encode(all)), all);
    EXPECT_EQ(AsText(Codec::Base64Decode("Zm9v\r\nYmFy")), "foobar");
    // In turn: a length that is no multiple of four, a character outside the alphabet, too much
    // padding, data after the padding, and padding in the middle of a group.
    for (const char* bad : {"Zm9", "Zm9v!A==", "Z===", "Zg==Zg==", "Zm=v"}) {
        EXPECT_THROW(Codec::Base64Decode(bad), Error) << bad;
    }
}

TEST(Codec, DigestsAreLowerCaseHex)
{
    EXPECT_EQ(Codec::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Codec::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Codec::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Codec, AesCbcRoundTripsAndMatchesAKnownVector)
{
    // NIST SP 800-38A F.2.1, first block; PKCS#7 adds one block of padding.
    Bytes key = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6, 0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
    Bytes iv(16);
    for (int i = 0; i < 16; ++i) iv[i] = static_cast<uint8_t>(i);
    Bytes plain = {0x6b, 0xc1, 0xbe, 0xe2, 0x2e, 0x40, 0x9f, 0x96, 0xe9, 0x3d, 0x7e, 0x11, 0x73, 0x93, 0x17, 0x2a};
    Bytes sealed = Codec::AesEncrypt(plain, key, iv);
    // An ASSERT, because first(16) below needs at least that many bytes.
    ASSERT_EQ(sealed.size(), 32u);
    EXPECT_EQ(Codec::Hex(std::span(sealed).first(16)), "7649abac8119b246cee98e9b12e9197d");
    EXPECT_EQ(Codec::AesDecrypt(sealed, key, iv), plain);

    // 50 bytes, so the padding adds 14 and the sealed text has 64.
    Bytes text = ToBytes("a backup of some length, not a multiple of sixteen");
    Bytes other = Codec::AesEncrypt(text, key, iv);
    EXPECT_EQ(other.size() % 16, 0u);
    EXPECT_EQ(Codec::AesDecrypt(other, key, iv), text);
    // Empty input still becomes one block of padding, which decrypts to nothing.
    EXPECT_TRUE(Codec::AesDecrypt(Codec::AesEncrypt({}, key, iv), key, iv).empty());

    Bytes wrongKey = key;
    wrongKey[0] ^= 1;
    try {
        Codec::AesDecrypt(other, wrongKey, iv);
        // A wrong key may still give valid padding by chance; then the text differs.
        EXPECT_NE(Codec::AesDecrypt(other, wrongKey, iv), text);
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Format);
    }
    // 20 bytes are not whole blocks, and 15 bytes are no AES key size; both must be refused.
    EXPECT_THROW(Codec::AesDecrypt(std::span(other).first(20), key, iv), Error);
    EXPECT_THROW(Codec::AesEncrypt(text, std::span(key).first(15), iv), Error);
}

TEST(Codec, RawDeflateHasNoHeaderAndRoundTrips)
{
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "piece " + std::to_string(i % 17) + "; ";
    Bytes packed = Codec::Deflate(AsBytes(text));
    // The text repeats after 17 pieces, so a quarter of its size is a loose bound.
    EXPECT_LT(packed.size(), text.size() / 4);
    // A zlib stream would start 0x78; a raw stream's first byte is a block header.
    EXPECT_NE(packed[0], 0x78);
    EXPECT_EQ(AsText(Codec::Inflate(packed)), text);
    EXPECT_TRUE(Codec::Inflate(Codec::Deflate({})).empty());
    // A stream that stops before its final block ends is an error, even though part of the text
    // could be unpacked.
    EXPECT_THROW(Codec::Inflate(std::span(packed).first(packed.size() / 2)), Error);
    EXPECT_THROW(Codec::Inflate(ToBytes("not deflate at all")), Error);
}

TEST(Codec, ZlibCompressWritesAZlibStreamThatZlibReadsBack)
{
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "Assets/Pictures/" + std::to_string(i % 23) + ".jpg\n";
    std::string packed = Codec::ZlibCompress(text);
    EXPECT_LT(packed.size(), text.size() / 4);
    EXPECT_EQ(static_cast<uint8_t>(packed[0]), 0x78);
    std::string back(text.size(), '\0');
    // uncompress reads the buffer's capacity from size and writes the unpacked length back to it.
    uLongf size = static_cast<uLongf>(back.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                         static_cast<uLong>(packed.size())),
              Z_OK);
    EXPECT_EQ(back, text);
    // zlib's levels end at 9.
    EXPECT_THROW(Codec::ZlibCompress(text, 12), Error);
}
