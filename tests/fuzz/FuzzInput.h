// What every fuzz target shares: the input split into a selector byte and a text, and the rule
// that only the engine's own errors are clean. Any other exception escapes to the fuzzer, which
// reports it as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tess::fuzz {

struct Input {
    uint8_t selector = 0;
    std::string_view text;
};

inline Input Split(const uint8_t* data, size_t size)
{
    if (size == 0) return {};
    return {data[0], std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)};
}

// Fails the run: a property of the parser does not hold.
[[noreturn]] inline void Broken() { __builtin_trap(); }

}  // namespace tess::fuzz
