// The driver's window drawn as the game program draws it: a kept frame, drawn again where the
// scene changed, then presented; and what it holds, against a full drawing of the same scene.
#pragma once

#include "driver/Driver.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/SceneRenderer.h"

#include <GLES3/gl3.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace tess::test {

// One frame of the driver's window, as the game draws it; what it changed.
inline FrameDamage KeptFrame(drive::Driver& driver)
{
    Window& window = *driver.GlWindow();
    Renderer& renderer = *driver.GlRenderer();
    SceneRenderer& drawer = *driver.GlSceneRenderer();
    Scene& scene = driver.GetScene();
    window.SetLogicalSize(glm::ivec2(glm::round(scene.CanvasSize())));
    drawer.SetPixelScale(window.PixelScale());
    renderer.BeginKeptFrame(window);
    drawer.Draw(scene);
    renderer.EndFrame();
    window.Present(renderer.Damage());
    return renderer.Damage();
}

// Every pixel drawn, as the window's back buffer holds it, row 0 the top.
inline Bitmap WindowPixels(const drive::Driver& driver)
{
    glm::ivec2 size = driver.GlWindow()->PixelSize();
    Bitmap shot(size.x, size.y);
    std::vector<uint8_t> rows(size_t(size.x) * size.y * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    for (int y = 0; y < size.y; ++y)
        std::memcpy(shot.At(0, size.y - 1 - y), &rows[size_t(y) * size.x * 4], size_t(size.x) * 4);
    return shot;
}

// The window's last frame, drawn again where it changed, shows what a full drawing of the scene on
// the window shows, to within `tolerance` of 255 a channel. The next frame is then all new.
inline ::testing::AssertionResult ShowsAFullDrawing(drive::Driver& driver, int tolerance = 1)
{
    Bitmap kept = WindowPixels(driver);
    driver.GlRenderer()->BeginFrame(*driver.GlWindow());
    driver.GlSceneRenderer()->Draw(driver.GetScene());
    driver.GlRenderer()->EndFrame();
    Bitmap full = WindowPixels(driver);
    for (int y = 0; y < full.height; ++y)
        for (int x = 0; x < full.width; ++x) {
            const uint8_t *a = kept.At(x, y), *b = full.At(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a[c]) - int(b[c])) > tolerance)
                    return ::testing::AssertionFailure()
                           << x << "," << y << " shows " << int(a[0]) << "," << int(a[1]) << "," << int(a[2])
                           << " where a full drawing shows " << int(b[0]) << "," << int(b[1]) << "," << int(b[2]);
        }
    return ::testing::AssertionSuccess();
}

}  // namespace tess::test
