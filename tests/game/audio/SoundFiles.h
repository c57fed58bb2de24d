// Sound files for the audio tests: a tone written as WAV, and the Ogg and MP3 fixtures.
#pragma once

#include "engine/io/File.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tess::test {

// A mono 16-bit tone.
inline std::string Wave(double seconds, int rate = 22050)
{
    const auto samples = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataSize = samples * 2;
    std::string out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(char(v));
        out.push_back(char(v >> 8));
    };
    out += "RIFF";
    put32(36 + dataSize);
    out += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(uint32_t(rate));
    put32(uint32_t(rate * 2));
    put16(2);
    put16(16);
    out += "data";
    put32(dataSize);
    for (uint32_t i = 0; i < samples; ++i) put16(uint16_t((i % 50) < 25 ? 3000 : -3000));
    return out;
}

inline std::string Fixture(const std::string& name)
{
    const char* source = std::getenv("TESSARY_SOURCE_DIR");
    return tess::File::ReadText(std::filesystem::path(source ? source : ".") / "tests/fixtures/sound" / name);
}

}  // namespace tess::test
