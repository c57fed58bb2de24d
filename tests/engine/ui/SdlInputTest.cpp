/*
 * Feeds hand-built SDL events to Handle, whose result tells whether the event was taken, then
 * checks what the event system reports after Process. Positions go through the canvas mapping, so
 * the expected ones are in canvas units with y upwards.
 */
#include "engine/ui/input/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(SdlInputTest, MouseIsTouchZeroAndTouchMadeMouseIsDropped)
{
    EventSystem input;
    // A 100 x 200 point window showing a 1000 x 2000 canvas.
    SdlInput sdl(
        input, [](glm::vec2 p) { return glm::vec2(p.x * 10, (200 - p.y) * 10); }, [] { return glm::vec2(100, 200); });
    int backs = 0;
    input.BackPressed().Add([&] { ++backs; });

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    EXPECT_TRUE(sdl.Handle(e));
    e.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a finger
    e.button.x = 90;
    EXPECT_FALSE(sdl.Handle(e));
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 42;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    EXPECT_TRUE(sdl.Handle(e));
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    EXPECT_TRUE(sdl.Handle(e));
    // A key repeat still counts as handled but must not raise a second back press.
    e.key.repeat = 1;
    EXPECT_TRUE(sdl.Handle(e));
    input.Process(1);

    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).id, 0);
    // (10, 20) becomes (10 * 10, (200 - 20) * 10). The finger's fractions are first scaled by the
    // window size to (50, 100).
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(100, 1800));
    EXPECT_EQ(input.GetTouch(1).position, glm::vec2(500, 1000));
    EXPECT_EQ(backs, 1);

    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -3;
    EXPECT_TRUE(sdl.Handle(e));
    input.Process(2);
    // Each wheel step counts as 0.1, sign kept.
    EXPECT_FLOAT_EQ(input.ScrollDelta(), -0.3f);
}

}  // namespace
}  // namespace tess
