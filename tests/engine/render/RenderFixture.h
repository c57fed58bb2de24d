// A hidden window on the offscreen video driver, a renderer, and helpers that draw into a target
// and read its pixels back.
#pragma once

#include "engine/render/Bitmap.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

namespace tess::test {

inline Bitmap Solid(int w, int h, glm::u8vec4 c)
{
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::memcpy(b.At(x, y), &c[0], 4);
    return b;
}

inline glm::u8vec4 PixelAt(const Bitmap& b, int x, int y)
{
    const uint8_t* p = b.At(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Loose comparison: GPUs round differently.
inline ::testing::AssertionResult Near(glm::u8vec4 actual, glm::u8vec4 expected, int tolerance = 3)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(int(actual[i]) - int(expected[i])) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << "," << int(actual.a)
                   << ") wanted (" << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ","
                   << int(expected.a) << ")";
    return ::testing::AssertionSuccess();
}

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        WindowOptions options;
        options.logicalSize = {kSize, kSize};
        options.size = {kSize, kSize};
        options.hidden = true;
        options.vsync = false;
        window = std::make_unique<Window>(options);
        renderer = std::make_unique<Renderer>();
        target = std::make_unique<RenderTarget>(kSize, kSize);
    }

    // Draws `draw` into the 64 x 64 target showing world (0,0)-(64,64) and returns its pixels,
    // row 0 being the top of the world.
    template <class F> Bitmap Draw(F&& draw, glm::vec4 clear = {0, 0, 0, 0})
    {
        renderer->BeginTarget(*target, {0, 0, float(kSize), float(kSize)}, clear);
        draw(*renderer);
        renderer->EndTarget();
        return target->ReadPixels();
    }

    // World point (y up) to the bitmap's pixel.
    static glm::u8vec4 At(const Bitmap& b, float x, float y) { return PixelAt(b, int(x), kSize - 1 - int(y)); }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<RenderTarget> target;
};

}  // namespace tess::test
