// The commands that need no game: time, input, the life cycle, and looking at the screen.
#include "device/Device.h"
#include "driver/Driver.h"
#include "driver/DriverCommands.h"
#include "engine/io/Native.h"
#include "framework/base/FrameworkComponent.h"

#include <SDL.h>
#include <cstdio>
#include <ostream>
#include <unistd.h>

namespace tess::drive {

namespace {

constexpr double kDefaultDragSeconds = 0.3;
constexpr float kPinchStartSpread = 150;  // canvas units from the centre to each finger
constexpr double kPinchSeconds = 0.3;
// Frames after an input within which the animations it starts still run (a form's 0.3 s and its
// load).
constexpr int kLatestInAnimation = 26;

glm::vec2 Point(const ScriptLine& line, size_t at)
{
    return {static_cast<float>(ParseNumber(line.args.at(at), "X")),
            static_cast<float>(ParseNumber(line.args.at(at + 1), "Y"))};
}

// "type" and "message" take the rest of the line; quotes around it are the script's, not the text's.
std::string FreeText(const ScriptLine& line)
{
    if (line.args.size() == 1) return line.args[0];
    return line.rest;
}

void Pinch(Driver& d, glm::vec2 centre, float factor)
{
    if (factor <= 0) Driver::Fail("a pinch factor must be above 0");
    glm::vec2 spread{kPinchStartSpread, 0};
    d.FingerDown(1, centre - spread);
    d.FingerDown(2, centre + spread);
    d.RunFrames(1);
    int steps = std::max(2, static_cast<int>(kPinchSeconds * 60));
    for (int i = 1; i <= steps; ++i) {
        float f = 1 + (factor - 1) * static_cast<float>(i) / static_cast<float>(steps);
        d.FingerMove(1, centre - spread * f);
        d.FingerMove(2, centre + spread * f);
        d.RunFrames(1);
    }
    d.FingerUp(1, centre - spread * factor);
    d.FingerUp(2, centre + spread * factor);
    d.RunFrames(1);
}

// Random input and life-cycle events, from the driver's own seeded stream.
void Monkey(Driver& d, int count)
{
    glm::vec2 size = d.GetScene().CanvasSize();
    Random& r = d.Rng();
    auto anywhere = [&] { return glm::vec2(r.Range(0.0f, size.x), r.Range(0.0f, size.y)); };
    for (int i = 0; i < count && !d.Finished(); ++i) {
        int roll = r.Range(0, 100);
        if (roll < 60) {
            d.Tap(anywhere());
        } else if (roll < 75) {
            d.Drag(anywhere(), anywhere(), r.Range(0.05f, 0.5f));
        } else if (roll < 85) {
            d.Wheel(anywhere(), static_cast<float>(r.Range(-3, 4)));
            d.RunFrames(1);
        } else if (roll < 90) {
            d.KeyDown(SDLK_ESCAPE);
            d.KeyUp(SDLK_ESCAPE);
            d.RunFrames(1);
        } else if (roll < 93) {
            d.TypeText("monkey");
            d.RunFrames(1);
        } else if (roll < 95) {
            d.Away(r.Range(0.1f, 2.0f));
        } else if (roll < 97) {
            d.Blur(r.Range(0.1f, 1.0f));
        } else if (roll < 99) {
            d.RunSeconds(r.Range(0.1f, 1.0f));
        } else {
            // A restart, as the game makes itself after a restore or a wipe, in the same process,
            // or now and then a quit: inside what an input set going (a form opening or closing,
            // a piece gliding) or while a finger holds a piece.
            glm::vec2 at = anywhere();
            bool held = r.Range(0, 3) == 0;
            if (held) {
                d.PointerDown(at);
                for (int step = r.Range(1, 12); step > 0; --step) {
                    at += glm::vec2(r.Range(-60.0f, 60.0f), r.Range(-60.0f, 60.0f));
                    d.PointerMove(at);
                    d.RunFrames(1);
                }
            } else {
                d.Tap(at);
                d.RunFrames(r.Range(0, kLatestInAnimation));
            }
            if (r.Range(0, 10) == 0) {
                d.App().RequestQuit();
            } else {
                Framework::Shutdown(ShutdownType::Restart);
            }
            d.RunFrames(1);
            if (held && !d.Finished()) d.PointerUp(at);
        }
        d.RunFrames(r.Range(0, 10));
    }
}

void Quit(Driver& d)
{
    d.App().RequestQuit();
    d.RunFrames(1);
}

const CommandRegistrar kCommands[] = {
    CommandRegistrar(
        {"wait", "wait S", 1, 1, [](Driver& d, const ScriptLine& l) { d.RunSeconds(ParseNumber(l.args[0], "S")); }}),
    CommandRegistrar(
        {"tap", "tap X Y | tap PATH", 1, 2,
         [](Driver& d, const ScriptLine& l) { d.Tap(l.args.size() == 2 ? Point(l, 0) : d.ResolveTarget(l.args[0])); }}),
    CommandRegistrar({"drag", "drag X1 Y1 X2 Y2 [S]", 4, 5,
                      [](Driver& d, const ScriptLine& l) {
                          double s = l.args.size() == 5 ? ParseNumber(l.args[4], "S") : kDefaultDragSeconds;
                          if (s < 0) Driver::Fail("a time cannot be negative");
                          d.Drag(Point(l, 0), Point(l, 2), s);
                      }}),
    CommandRegistrar({"press", "press X Y | press PATH", 1, 2,
                      [](Driver& d, const ScriptLine& l) {
                          d.Press(l.args.size() == 2 ? Point(l, 0) : d.ResolveTarget(l.args[0]));
                      }}),
    CommandRegistrar({"move", "move X Y", 2, 2, [](Driver& d, const ScriptLine& l) { d.Move(Point(l, 0)); }}),
    CommandRegistrar({"release", "release", 0, 0, [](Driver& d, const ScriptLine&) { d.Release(); }}),
    CommandRegistrar({"wheel", "wheel X Y N", 3, 3,
                      [](Driver& d, const ScriptLine& l) {
                          d.Wheel(Point(l, 0), static_cast<float>(ParseNumber(l.args[2], "N")));
                          d.RunFrames(1);
                      }}),
    CommandRegistrar({"pinch", "pinch X Y FACTOR", 3, 3,
                      [](Driver& d, const ScriptLine& l) {
                          Pinch(d, Point(l, 0), static_cast<float>(ParseNumber(l.args[2], "FACTOR")));
                      }}),
    CommandRegistrar({"type", "type TEXT", 1, -1,
                      [](Driver& d, const ScriptLine& l) {
                          d.TypeText(FreeText(l));
                          d.RunFrames(1);
                      }}),
    CommandRegistrar({"back", "back", 0, 0,
                      [](Driver& d, const ScriptLine&) {
                          d.KeyDown(SDLK_ESCAPE);
                          d.KeyUp(SDLK_ESCAPE);
                          d.RunFrames(1);
                      }}),
    CommandRegistrar({"away", "away S", 1, 1,
                      [](Driver& d, const ScriptLine& l) {
                          double s = ParseNumber(l.args[0], "S");
                          if (s < 0) Driver::Fail("a time cannot be negative");
                          d.Away(s);
                      }}),
    // Another window takes the focus: the game stays shown and runs on, unpaused.
    CommandRegistrar({"blur", "blur S", 1, 1,
                      [](Driver& d, const ScriptLine& l) {
                          double s = ParseNumber(l.args[0], "S");
                          if (s < 0) Driver::Fail("a time cannot be negative");
                          d.Blur(s);
                      }}),
    CommandRegistrar({"clock", "clock DATETIME", 1, 1, [](Driver& d, const ScriptLine& l) { d.SetDate(l.args[0]); }}),
    // As the native side answers: to the game's receiver, by method name, delivered in the next frame.
    CommandRegistrar({"message", "message NAME TEXT", 2, -1,
                      [](Driver& d, const ScriptLine& l) {
                          // A method name holds no blank, so the text is the rest after it.
                          ScriptLine text = l;
                          text.args.erase(text.args.begin());
                          text.rest = l.rest.substr(std::min(l.rest.size(), l.args[0].size()));
                          text.rest.erase(0, text.rest.find_first_not_of(" \t"));
                          Native::SendMessage(device::DesktopDevice::kReceiver, l.args[0], FreeText(text));
                          d.RunFrames(1);
                      }}),
    CommandRegistrar({"monkey", "monkey N", 1, 1,
                      [](Driver& d, const ScriptLine& l) {
                          int n = ParseInt(l.args[0], "N");
                          if (n < 0) Driver::Fail("N cannot be negative");
                          Monkey(d, n);
                      }}),
    CommandRegistrar({"tree", "tree", 0, 0, [](Driver& d, const ScriptLine&) { d.PrintTree(d.Out()); }}),
    CommandRegistrar({"shot", "shot NAME", 1, 1, [](Driver& d, const ScriptLine& l) { d.Shot(l.args[0]); }}),
    CommandRegistrar({"quit", "quit", 0, 0, [](Driver& d, const ScriptLine&) { Quit(d); }}),
    // As a crash would: no quit hook and no store flush. Only the driver's own output is flushed.
    CommandRegistrar({"kill", "kill", 0, 0,
                      [](Driver& d, const ScriptLine&) {
                          d.Out().flush();
                          std::fflush(nullptr);
                          _exit(0);
                      }}),
};

}  // namespace

}  // namespace tess::drive
