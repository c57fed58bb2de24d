#include "engine/render/Window.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"
#include "engine/render/Gl.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tess {

namespace {

// The GL library SDL loaded is GLX's (on X11), not EGL's.
bool g_glx = false;

// The GL library for the next window: on X11, GLX, unless EGL was asked for: its copy of a part
// of the back buffer sends the X server only what changed, where Mesa's software rasteriser
// offers EGL no partial present and every swap sends the whole window. EGL otherwise, and where
// GLX fails.
void ChooseLibrary(bool glx)
{
    g_glx = glx;
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, glx ? "0" : "1", SDL_HINT_DEFAULT);
}

bool ExtensionListed(const char* list, const char* name)
{
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// The current context is GLX's: SDL loaded GLX's library and made its context current. Looked
// up in that library, not through SDL: there any name that starts like a GL function answers a
// stub, whichever library serves.
bool GlxContext()
{
    auto library = SharedLibrary::Loaded("libGL.so.1");
    if (!library) return false;
    auto* current = library->Find<void*()>("glXGetCurrentContext");
    return current && current();
}

// GLX's copy of a part of the back buffer onto the window, where the GLX context offers it.
// The function stays valid while SDL holds the GL library, as long as the window.
void* CopySubBuffer(void* display)
{
    auto gl = SharedLibrary::Loaded("libGL.so.1");
    auto x11 = SharedLibrary::Loaded("libX11.so.6");
    if (!gl || !x11 || !display) return nullptr;
    auto* query = gl->Find<const char*(void*, int)>("glXQueryExtensionsString");
    auto* lookup = gl->Find<void*(const unsigned char*)>("glXGetProcAddressARB");
    auto* screen = x11->Find<int(void*)>("XDefaultScreen");
    if (query && lookup && screen && ExtensionListed(query(display, screen(display)), "GLX_MESA_copy_sub_buffer"))
        return lookup(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA"));
    return nullptr;
}

// EGL's swap of the damaged part, KHR's or EXT's, where the display offers it.
void* SwapWithDamage()
{
    using GetDisplay = void* (*)();
    using QueryString = const char* (*)(void*, int);
    auto getDisplay = reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
    auto queryString = reinterpret_cast<QueryString>(SDL_GL_GetProcAddress("eglQueryString"));
    if (!getDisplay || !queryString || !getDisplay()) return nullptr;
    constexpr int kExtensions = 0x3055;  // EGL_EXTENSIONS
    const char* list = queryString(getDisplay(), kExtensions);
    if (ExtensionListed(list, "EGL_KHR_swap_buffers_with_damage"))
        return SDL_GL_GetProcAddress("eglSwapBuffersWithDamageKHR");
    if (ExtensionListed(list, "EGL_EXT_swap_buffers_with_damage"))
        return SDL_GL_GetProcAddress("eglSwapBuffersWithDamageEXT");
    return nullptr;
}

// Asks EGL to keep the window's pixels through a swap; false where the context is not EGL's or
// the surface cannot. Its functions come through SDL, which loaded the library.
bool PreserveThroughSwaps()
{
    using GetDisplay = void* (*)();
    using GetSurface = void* (*)(int);
    using SurfaceAttrib = unsigned (*)(void*, void*, int, int);
    using QuerySurface = unsigned (*)(void*, void*, int, int*);
    auto getDisplay = reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
    auto getSurface = reinterpret_cast<GetSurface>(SDL_GL_GetProcAddress("eglGetCurrentSurface"));
    auto attrib = reinterpret_cast<SurfaceAttrib>(SDL_GL_GetProcAddress("eglSurfaceAttrib"));
    auto query = reinterpret_cast<QuerySurface>(SDL_GL_GetProcAddress("eglQuerySurface"));
    if (!getDisplay || !getSurface || !attrib || !query) return false;
    constexpr int kDraw = 0x3059, kSwapBehavior = 0x3093, kPreserved = 0x3094;  // EGL_DRAW and the like
    void* display = getDisplay();
    void* surface = getSurface(kDraw);
    if (!display || !surface || !attrib(display, surface, kSwapBehavior, kPreserved)) return false;
    int behaviour = 0;
    return query(display, surface, kSwapBehavior, &behaviour) && behaviour == kPreserved;
}

// Before the GL library loads: the rasteriser reads the count when its screen is made, which the
// library's first look at the display does. An environment that names a count keeps it, and a
// machine with no more cores than that keeps the rasteriser's own choice. A variable set to
// nothing names none: the rasteriser would take it for its own default, a thread a core.
void AskRasteriserThreads()
{
    if (SDL_GetCPUCount() <= Window::kSoftwareRasteriserThreads) return;
    const char* named = std::getenv("LP_NUM_THREADS");
    bool keep = named && *named;
    setenv("LP_NUM_THREADS", std::to_string(Window::kSoftwareRasteriserThreads).c_str(), keep ? 0 : 1);
}

[[noreturn]] void NoGl(const std::string& what)
{
    Throw(ErrorKind::Render, "Window",
          fmt::format("No usable OpenGL ES 3 here ({}). Tessary needs OpenGL ES 3 graphics: update the graphics "
                      "driver, or install Mesa's drivers.",
                      what));
}

void RequestContext()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

glm::ivec2 FittedSize(const WindowOptions& o)
{
    if (o.size.x > 0 && o.size.y > 0) return o.size;
    SDL_DisplayMode mode{};
    glm::vec2 desktop{o.logicalSize};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) desktop = {mode.w, mode.h};
    float aspect = float(o.logicalSize.x) / float(o.logicalSize.y);
    float h = std::min(desktop.y * o.maxDesktopFraction, float(o.logicalSize.y));
    float w = h * aspect;
    if (w > desktop.x * o.maxDesktopFraction) {
        w = desktop.x * o.maxDesktopFraction;
        h = w / aspect;
    }
    return {std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h)))};
}

}  // namespace

Window::Window(WindowOptions options) : m_options(std::move(options))
{
    if (m_options.logicalSize.x <= 0 || m_options.logicalSize.y <= 0)
        Throw(ErrorKind::Argument, "Window", "the logical screen needs a positive size");
    // Video and the GL driver stay loaded for the whole run: unloading and reloading them with
    // each window costs time and leaves the driver's allocations without an owner.
    static const std::string videoError = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fmt::format("no video: {}", SDL_GetError());
        AskRasteriserThreads();
        const char* driver = SDL_GetCurrentVideoDriver();
        ChooseLibrary(driver && std::string_view(driver) == "x11" && !SDL_getenv("SDL_VIDEO_X11_FORCE_EGL"));
        RequestContext();  // before loading: the kind of context decides which library serves it
        if (SDL_GL_LoadLibrary(nullptr) == 0) return std::string();
        if (!g_glx) return fmt::format("no GL library: {}", SDL_GetError());
        ChooseLibrary(false);
        if (SDL_GL_LoadLibrary(nullptr) != 0) return fmt::format("no GL library: {}", SDL_GetError());
        return std::string();
    }();
    if (!videoError.empty()) NoGl(videoError);
    // With no display SDL falls back on drivers that draw off-screen, and the game would run
    // where nobody sees it. Those are for the driver and tests, which ask for them by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string_view name = driver ? driver : "";
    if (!m_options.hidden && (name == "offscreen" || name == "dummy") && !SDL_getenv("SDL_VIDEODRIVER"))
        Throw(ErrorKind::Render, "Window",
              "No display to open the window on. Start Tessary in a desktop session (DISPLAY or WAYLAND_DISPLAY "
              "names the display).");
    RequestContext();

    glm::ivec2 size = FittedSize(m_options);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= m_options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    auto open = [&] {
        m_window = SDL_CreateWindow(m_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                    size.y, flags);
        if (!m_window) return std::string(SDL_GetError());
        m_context = SDL_GL_CreateContext(m_window);
        if (m_context) return std::string();
        std::string why = SDL_GetError();
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return why;
    };
    std::string failed = open();
    if (!failed.empty() && g_glx) {
        // GLX failed here (a server without it, a driver that cannot make the context): EGL may
        // serve, and if not, says why.
        Log::Info("No GLX window ({}); trying EGL", failed);
        SDL_GL_UnloadLibrary();
        ChooseLibrary(false);
        RequestContext();
        if (SDL_GL_LoadLibrary(nullptr) != 0) NoGl(fmt::format("no GL library: {}", SDL_GetError()));
        failed = open();
    }
    if (!failed.empty()) NoGl(failed);
    SDL_GL_MakeCurrent(m_window, m_context);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_glVersion = fmt::format("{} ({})", version ? version : "?", renderer ? renderer : "?");
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (!version || major < 3) {
        SDL_GL_DeleteContext(m_context);
        SDL_DestroyWindow(m_window);
        NoGl(fmt::format("the driver offers {}", version ? version : "nothing"));
    }
    SDL_GL_SetSwapInterval(m_options.vsync ? 1 : 0);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    bool glx = GlxContext();
    if (glx && SDL_GetWindowWMInfo(m_window, &info) && info.subsystem == SDL_SYSWM_X11) {
        m_display = info.info.x11.display;
        m_drawable = info.info.x11.window;
        m_copySub = CopySubBuffer(m_display);
    }
    if (m_copySub) {
        // Never swapped: the back buffer holds every frame drawn, and a part of it is shown.
        m_partial = PartialPresent::CopySubBuffer;
        m_preserved = true;
    } else if (!glx) {
        m_preserved = PreserveThroughSwaps();
        m_damageSwap = m_preserved ? SwapWithDamage() : nullptr;
        if (m_damageSwap) m_partial = PartialPresent::SwapWithDamage;
    }
    SDL_AddEventWatch(&Window::Watch, this);
    const char* threads = std::getenv("LP_NUM_THREADS");
    Log::Info("Window {}x{}, {}{}{}{}", size.x, size.y, m_glVersion,
              renderer && std::strstr(renderer, "llvmpipe") && threads
                  ? fmt::format(", the software rasteriser asked for {} threads", threads)
                  : std::string(),
              m_preserved ? ", pixels kept through a swap" : "",
              m_partial == PartialPresent::CopySubBuffer    ? ", a part presented by GLX's copy"
              : m_partial == PartialPresent::SwapWithDamage ? ", a part presented by EGL's swap with damage"
                                                            : "");
}

Window::~Window()
{
    SDL_DelEventWatch(&Window::Watch, this);
    if (SDL_GL_GetCurrentContext() == m_context) Texture::ReleaseKeptStorage();
    SDL_GL_DeleteContext(m_context);
    SDL_DestroyWindow(m_window);
}

void Window::SetLogicalSize(glm::ivec2 size)
{
    if (size.x <= 0 || size.y <= 0) Throw(ErrorKind::Argument, "Window", "the logical screen needs a positive size");
    m_options.logicalSize = size;
}

glm::ivec2 Window::PixelSize() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {w, h};
}

Viewport Window::View() const
{
    glm::vec2 pixels = PixelSize();
    glm::vec2 logical = m_options.logicalSize;
    float scale = std::min(pixels.x / logical.x, pixels.y / logical.y);
    Viewport v;
    v.scale = scale;
    v.size = {int(std::lround(logical.x * scale)), int(std::lround(logical.y * scale))};
    v.origin = (glm::ivec2(pixels) - v.size) / 2;
    return v;
}

glm::vec2 Window::WindowToLogical(glm::vec2 point) const
{
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    glm::vec2 pixels = PixelSize();
    glm::vec2 perPoint = {w > 0 ? pixels.x / float(w) : 1, h > 0 ? pixels.y / float(h) : 1};
    glm::vec2 p = point * perPoint;
    p.y = pixels.y - p.y;  // y up
    Viewport v = View();
    return (p - glm::vec2(v.origin)) / v.scale;
}

int Window::Watch(void* self, SDL_Event* event)
{
    auto* window = static_cast<Window*>(self);
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != SDL_GetWindowID(window->m_window)) return 0;
    switch (event->window.event) {
    // What the screen showed of the window may be gone, or it is larger: all of it is sent again.
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: window->m_showAll = true; break;
    default: break;
    }
    return 0;
}

void Window::FollowSize()
{
    if (m_partial != PartialPresent::CopySubBuffer || m_presentedSize == glm::ivec2(0) ||
        PixelSize() == m_presentedSize)
        return;
    // One swap, before anything is drawn: the back buffer takes the window's size. What it held
    // is gone, and the renderer draws it all again, as for any new size; the whole window goes.
    SDL_GL_SwapWindow(m_window);
    m_showAll = true;
}

void Window::Present() { PresentAll(); }

void Window::PresentAll()
{
    glm::ivec2 pixels = PixelSize();
    if (m_partial == PartialPresent::CopySubBuffer) {
        using Copy = void (*)(void*, unsigned long, int, int, int, int);
        glFlush();
        reinterpret_cast<Copy>(m_copySub)(m_display, m_drawable, 0, 0, pixels.x, pixels.y);
    } else {
        SDL_GL_SwapWindow(m_window);
    }
    m_showAll = false;
    m_presentedSize = pixels;
    m_presentedPixels = int64_t(pixels.x) * pixels.y;
}

void Window::Present(const FrameDamage& changed)
{
    if (m_showAll || changed.whole || m_partial == PartialPresent::WholeOnly || PixelSize() != m_presentedSize) {
        PresentAll();
        return;
    }
    m_presentedPixels = 0;
    if (changed.boxes.empty()) return;  // the screen shows it already
    if (m_partial == PartialPresent::CopySubBuffer) {
        using Copy = void (*)(void*, unsigned long, int, int, int, int);
        glFlush();
        for (const glm::ivec4& box : changed.boxes)
            reinterpret_cast<Copy>(m_copySub)(m_display, m_drawable, box.x, box.y, box.z, box.w);
    } else {
        using GetDisplay = void* (*)();
        using GetSurface = void* (*)(int);
        using Swap = unsigned (*)(void*, void*, const int*, int);
        static auto getDisplay = reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
        static auto getSurface = reinterpret_cast<GetSurface>(SDL_GL_GetProcAddress("eglGetCurrentSurface"));
        constexpr int kDraw = 0x3059;  // EGL_DRAW
        std::vector<int> rects;
        for (const glm::ivec4& box : changed.boxes) rects.insert(rects.end(), {box.x, box.y, box.z, box.w});
        if (!reinterpret_cast<Swap>(m_damageSwap)(getDisplay(), getSurface(kDraw), rects.data(),
                                                  int(changed.boxes.size()))) {
            PresentAll();
            return;
        }
    }
    m_presentedPixels = changed.Pixels();
}

}  // namespace tess
