// The random source: seedable, so that the same seed gives the same run. `Random::Main()` is the
// game's shared source (main thread only); code that needs its own stream makes a `Random`.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <utility>

namespace tess {

class Random {
public:
    explicit Random(uint64_t seed) { Seed(seed); }
    // Seeded from the clock, or after `SeedAll` from that seed's stream of seeds.
    Random() : Random(NextSeed()) {}

    // The shared source, seeded from the clock until someone seeds it.
    static Random& Main()
    {
        static Random main;
        return main;
    }

    // One seed for a whole run: seeds the shared source, and every `Random()` made later takes the
    // next seed of a stream drawn from it, in the order they are made.
    static void SeedAll(uint64_t seed)
    {
        Seeds().next.store(seed ^ 0xD1B54A32D192ED03ull);
        Seeds().fixed.store(true);
        Main().Seed(seed);
    }

    void Seed(uint64_t seed)
    {
        uint64_t s = seed;
        for (auto& word : m_state) word = SplitMix(s);
    }

    // An integer in [min, max); `min` when the range is empty.
    int Range(int min, int max)
    {
        if (max <= min) return min;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
        return static_cast<int>(min + static_cast<int64_t>(Below(span)));
    }
    // A float in [min, max].
    float Range(float min, float max) { return min + (max - min) * Value01(); }
    // A float in [0, 1], both ends included.
    float Value01() { return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1); }

    // Fisher-Yates.
    template <class T> void Shuffle(std::span<T> items)
    {
        for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[Below(i)]);
    }
    template <class C> void Shuffle(C& items) { Shuffle(std::span(items.data(), items.size())); }

    // xoshiro256**
    uint64_t Next()
    {
        uint64_t result = Rotl(m_state[1] * 5, 7) * 9;
        uint64_t t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = Rotl(m_state[3], 45);
        return result;
    }

private:
    struct SeedSource {
        std::atomic<bool> fixed{false};
        std::atomic<uint64_t> next{0};
    };
    static SeedSource& Seeds()
    {
        static SeedSource seeds;
        return seeds;
    }
    static uint64_t NextSeed()
    {
        if (!Seeds().fixed.load())
            return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        uint64_t s = Seeds().next.fetch_add(0x9e3779b97f4a7c15ull);
        return SplitMix(s);
    }

    // Uniform in [0, bound) without modulo bias.
    uint64_t Below(uint64_t bound)
    {
        uint64_t limit = -bound % bound;  // 2^64 mod bound
        for (;;) {
            uint64_t r = Next();
            if (r >= limit) return r % bound;
        }
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static uint64_t SplitMix(uint64_t& s)
    {
        uint64_t z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    uint64_t m_state[4]{};
};

}  // namespace tess
