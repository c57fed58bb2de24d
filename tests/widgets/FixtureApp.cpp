// A test program, not part of the game: the library page and the unlock dialog built from the
// look fixture's layouts, with a thousand-row recycling list, in a real window.
//
//   tessary-look-fixture [--layouts DIR] [--dialog] [--shot FILE.png] [--size WxH]
//
// It prints what happens, a line each, for the window test that drives it with real input:
//   ready                       the first frame is on screen
//   at NAME X Y                 where a button is, in window points (after ready and on opening)
//   scroll POSITION FIRST       the list came to rest, POSITION units from its top, row FIRST at the top
//   click NAME [ROW]            a button was pressed (ROW: the list row it belongs to)
//   tab NAME                    a tab was selected
//   open NAME / close NAME      the dialog opened or closed
//   bye                         an orderly exit
// With --shot it draws one frame (with the dialog open when asked), writes the PNG and exits.
#include "engine/app/Application.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/SceneRenderer.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/EventSystem.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Toggle.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <librsvg/rsvg.h>
#include <map>
#include <string>

namespace fs = std::filesystem;
using namespace tess;

namespace {

// Makes its pictures and shapes in memory, serves them to the layouts by name, and runs the page
// in the engine's application loop. main sets up the theme, icons, sprites and loader first, then
// hands the application a scene factory, a drawer and a flush handler that share one Fixture.
// Fixture builds the page, fills list rows on demand and opens the dialog; its button handlers
// print their lines at once, while AfterFrame prints what is known only once a frame has been laid
// out or the list has stopped.
constexpr int kRows = 1000;  // the banner and 999 rows of two pictures
constexpr int kPictureSize = 320;
constexpr float kShapeRadiusPixels = 48;

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    // Output to a pipe is block-buffered, so without the flush a waiting reader would not see the
    // line until much later.
    std::fflush(stdout);
}

// ---- art made at start-up ----

// A white rounded square whose corners are `r` pixels; sliced, it makes any rounded rectangle.
std::shared_ptr<Sprite> RoundedSprite(const std::string& name, float radiusUnits)
{
    int r = static_cast<int>(kShapeRadiusPixels);
    // Two pixels remain between the corners for slicing to stretch: with r = 48 the bitmap is 98
    // wide.
    int size = 2 * r + 2;
    Bitmap b(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance outside the rounded square, for a one-pixel soft edge.
            float cx = std::clamp(x + 0.5f, float(r), float(size - r));
            float cy = std::clamp(y + 0.5f, float(r), float(size - r));
            // (cx, cy) is the nearest point of the inner square that the corner circles are
            // centred on, so `d` is negative inside the shape. Pixel (48, 0) on the straight edge
            // gives 47.5 - 48 = -0.5 and alpha 1; pixel (0, 0) gives about 67.2 - 48 = 19.2 and
            // alpha 0.
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - float(r);
            float a = std::clamp(0.5f - d, 0.f, 1.f);
            uint8_t* p = b.At(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    auto s = Sprite::FromTexture(Texture::Create(b, name), {float(size), float(size)}, name);
    s->border = glm::vec4(float(r));
    // The corner is always drawn with 48 pixels and scaled here to the wanted size: for a radius
    // of 24 units this is 2 pixels a unit, so the 48-pixel border covers 24 units.
    s->pixelsPerUnit = kShapeRadiusPixels / radiusUnits;
    return s;
}

// A soft shadow: a rounded rectangle blurred out over its border.
std::shared_ptr<Sprite> ShadowSprite()
{
    // From the edge inwards come 40 pixels of fade, 36 of corner and a 2-pixel middle, 154 across
    // in all. The whole fade has to lie within the bitmap, or the shadow would end in a hard line.
    constexpr int kFade = 40, kCorner = 36, kSize = 2 * (kFade + kCorner) + 2;
    Bitmap b(kSize, kSize);
    float lo = kFade + kCorner, hi = kSize - kFade - kCorner;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float cx = std::clamp(x + 0.5f, lo, hi), cy = std::clamp(y + 0.5f, lo, hi);
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - kCorner;
            // Full inside the rounded rectangle, falling to nothing 40 pixels outside it.
            float t = std::clamp(1 - d / kFade, 0.f, 1.f);
            uint8_t* p = b.At(x, y);
            p[0] = p[1] = p[2] = 255;
            // The smoothstep curve flattens both ends of the fade so that neither shows as an
            // edge. Halfway out, at d = 20, t is 0.5 and the alpha 127.
            p[3] = static_cast<uint8_t>(t * t * (3 - 2 * t) * 255);
        }
    auto s = Sprite::FromTexture(Texture::Create(b, "shadow"), {float(kSize), float(kSize)}, "shadow");
    // The border of 76 pixels takes in fade and corner together, so stretching the sprite widens
    // only its even middle.
    s->border = glm::vec4(float(kFade + kCorner));
    return s;
}

// Draws an SVG file into a square bitmap with straight alpha. A file that cannot be opened or
// parsed throws FileNotFound, before any cairo object exists that would need freeing.
Bitmap RenderSvg(const fs::path& file, int size)
{
    Bitmap out(size, size);
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
    if (!handle) {
        if (error) g_error_free(error);
        Throw(ErrorKind::FileNotFound, "FixtureApp", "cannot read " + file.string());
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, double(size), double(size)};
    rsvg_handle_render_document(handle, cr, &viewport, nullptr);
    // Cairo may hold drawing back; the flush makes the bytes read below complete.
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    // Cairo chooses the row length, so rows are stepped by the stride and not by size * 4.
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t* s = data + y * stride + x * 4;  // premultiplied BGRA
            uint8_t* d = out.At(x, y);
            uint8_t a = s[3];
            // Cairo stores each colour multiplied by its alpha; this divides it out again. Colour
            // 64 at alpha 128 becomes 64 * 255 / 128 = 127. Alpha 0 would divide by zero and gives
            // black, and the cap keeps the result within a byte.
            auto un = [a](uint8_t c) { return a ? static_cast<uint8_t>(std::min(255, c * 255 / a)) : uint8_t(0); };
            d[0] = un(s[2]);
            d[1] = un(s[1]);
            d[2] = un(s[0]);
            d[3] = a;
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return out;
}

// A symbol of the icon font, white, for inline use in labels.
Bitmap RenderSymbol(const std::string& utf8, int size)
{
    Bitmap out(size, size);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "Material Design Icons", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size * 0.9);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    // Centres the ink of the glyph, not its advance box. In 96 pixels, a glyph 80 wide with a
    // bearing of 4 starts at 8 - 4 = 4, so its ink runs from 8 to 88.
    cairo_move_to(cr, (size - e.width) / 2 - e.x_bearing, (size - e.height) / 2 - e.y_bearing);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_show_text(cr, utf8.c_str());
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* d = out.At(x, y);
            // Clear pixels are white as well, so smoothing at the symbol's edge mixes in no dark
            // colour. With the colour fixed, only cairo's alpha byte is needed and nothing has to
            // be un-premultiplied.
            d[0] = d[1] = d[2] = 255;
            d[3] = data[y * stride + x * 4 + 3];
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return out;
}

// A crop of `source` of aspect `aspect` (width / height), around `focus` along the long side,
// box-filtered to `width` pixels wide, with corners of `radius` pixels cut round.
Bitmap CropPicture(const Bitmap& source, float aspect, float focus, int width, float radius)
{
    int height = static_cast<int>(std::lround(width / aspect));
    // Tries the full width first, and falls back to the full height when that crop is taller than
    // the source. A 2560x1600 source at aspect 1 would need 2560 rows, so the crop becomes
    // 1600x1600.
    float cropW = float(source.width), cropH = cropW / aspect;
    if (cropH > source.height) {
        cropH = float(source.height);
        cropW = cropH * aspect;
    }
    // `focus` divides the space left over: with 960 columns to spare, 0.45 starts the crop at
    // column 432. A side that is used whole has nothing to spare and starts at 0.
    float x0 = (source.width - cropW) * (cropW < source.width ? focus : 0.5f);
    float y0 = (source.height - cropH) * (cropH < source.height ? focus : 0.5f);
    Bitmap out(width, height);
    float step = cropW / width;
    // Shrinking 1600 columns to 320 gives a step of 5, so 25 source pixels are averaged into each
    // output pixel. When enlarging, the step is below 1 and a single sample is taken.
    int samples = std::max(1, static_cast<int>(step));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < samples; ++j)
                for (int i = 0; i < samples; ++i) {
                    // Samples sit at the middle of their sub-cells; the cap keeps float rounding
                    // at the far edge from reading past the last column.
                    int sx = std::min(source.width - 1, int(x0 + (x + (i + 0.5f) / samples) * step));
                    int sy = std::min(source.height - 1, int(y0 + (y + (j + 0.5f) / samples) * step));
                    const uint8_t* p = source.At(sx, sy);
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            float cx = std::clamp(x + 0.5f, radius, width - radius);
            float cy = std::clamp(y + 0.5f, radius, height - radius);
            // The same soft corner as in RoundedSprite, applied to the alpha alone so that the
            // edge does not darken.
            float edge = std::clamp(0.5f - (std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius), 0.f, 1.f);
            uint8_t* d = out.At(x, y);
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(sum[c] / (samples * samples));
            d[3] = static_cast<uint8_t>(sum[3] / (samples * samples) * edge);
        }
    return out;
}

// A picture that is not installed: a soft wash of the accent colours, so the page still reads.
Bitmap Wash(int width, int height, int seed, float radius)
{
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The seed shifts the wash so that neighbouring pictures differ. It also lifts `t`
            // above 1: seed 7 at 320x320 reaches about 1.4, where green is 250. Green would leave
            // its byte at t = 1.52, so larger seeds or smaller pictures need other factors.
            float t = (x + y + seed * 37) / float(width + height);
            float cx = std::clamp(x + 0.5f, radius, width - radius), cy = std::clamp(y + 0.5f, radius, height - radius);
            float edge = std::clamp(0.5f - (std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius), 0.f, 1.f);
            uint8_t* p = b.At(x, y);
            p[0] = static_cast<uint8_t>(255 - 30 * t);
            p[1] = static_cast<uint8_t>(180 + 50 * t);
            p[2] = static_cast<uint8_t>(200 + 30 * std::sin(t * 6));
            p[3] = static_cast<uint8_t>(255 * edge);
        }
    return b;
}

// `focus` runs from 0, which keeps the left or top end of the picture, to 1, which keeps the right
// or bottom end.
struct PictureSource {
    const char* file;  // under /usr/share
    float focus;
};
// Pictures from the installed wallpaper packages, as the game's picture list uses them.
const PictureSource kPictures[] = {
    {"backgrounds/Picture_1A_by_freespace.jpg", 0.5f},
    {"wallpapers/EveningGlow/contents/images/2560x1600.jpg", 0.45f},
    {"backgrounds/friends_by_Aitzol_Berasategi.jpg", 0.45f},
    {"backgrounds/mate/nature/Garden.jpg", 0.75f},
    {"wallpapers/ColorfulCups/contents/images/2560x1600.jpg", 0.5f},
    {"wallpapers/FallenLeaf/contents/images/2560x1600.jpg", 0.55f},
    {"backgrounds/picosdeeuropa_by_Aitzol_Berasategi.jpg", 0.5f},
    {"backgrounds/mate/nature/LadyBird.jpg", 0.75f},
};
const PictureSource kBanner = {"wallpapers/SafeLanding/contents/images/5120x2880.jpg", 0.4f};
constexpr int kPictureCount = static_cast<int>(std::size(kPictures));

// An Error while loading or cropping is logged and replaced by a wash of the same width, corners
// and aspect, so the page can be built without the wallpaper packages. The sprite's size is that
// of its bitmap.
std::shared_ptr<Sprite> PictureSprite(const std::string& name, const PictureSource& source, float aspect, int width,
                                      float radius, int seed)
{
    Bitmap b;
    try {
        b = CropPicture(LoadImage("/usr/share/" + std::string(source.file)), aspect, source.focus, width, radius);
    } catch (const Error& e) {
        Log::Warn("{}: {}; a wash stands in", name, e.Message());
        b = Wash(width, static_cast<int>(width / aspect), seed, radius);
    }
    return Sprite::FromTexture(Texture::Create(b, name), {float(b.width), float(b.height)}, name);
}

// ---- a gradient over any graphic, top colour to bottom colour ----

class Gradient final : public MeshEffect {
public:
    // These multiply the vertex colours, so white leaves the graphic as it is.
    glm::vec4 top{1, 1, 1, 1}, bottom{1, 1, 1, 1};

    void ModifyMesh(Mesh& mesh) override
    {
        // The search for the lowest and highest vertex starts from the first one, so there must be
        // one.
        if (mesh.vertices.empty()) return;
        float lo = mesh.vertices[0].position.y, hi = lo;
        for (auto& v : mesh.vertices) {
            lo = std::min(lo, v.position.y);
            hi = std::max(hi, v.position.y);
        }
        for (auto& v : mesh.vertices) {
            // y grows upwards, so t is 0 at the lowest vertex and 1 at the highest. A mesh with no
            // height takes the bottom colour instead of dividing by zero.
            float t = hi > lo ? (v.position.y - lo) / (hi - lo) : 0.f;
            // Multiplying keeps the graphic's own tint and transparency. Only vertices are
            // coloured; the blend between them comes from drawing the triangles.
            v.color *= bottom + (top - bottom) * t;
        }
    }
    bool SetAttribute(const std::string& name, const std::string& value) override
    {
        // A name not handled here returns false and changes nothing, which tells the caller that
        // the attribute was not taken.
        if (name == "top")
            top = ParseColor(value);
        else if (name == "bottom")
            bottom = ParseColor(value);
        else
            return false;
        SetGraphicDirty();
        return true;
    }
    void CopyFrom(const Component& other) override
    {
        if (auto* o = dynamic_cast<const Gradient*>(&other)) {
            top = o->top;
            bottom = o->bottom;
        }
    }
};

// ---- drawing ----

Bitmap ReadBack(const Window& window)
{
    // Sized in pixels and not window points, as glReadPixels counts framebuffer pixels.
    glm::ivec2 size = window.PixelSize();
    Bitmap b(size.x, size.y);
    std::vector<uint8_t> rows(b.pixels.size());
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    size_t stride = size_t(size.x) * 4;
    // OpenGL returns the bottom row first, a Bitmap starts at the top, so the rows are copied in
    // reverse order.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(rows.data() + size_t(size.y - 1 - y) * stride, stride, b.pixels.data() + size_t(y) * stride);
    return b;
}

// ---- the page ----

struct Fixture {
    Application& app;
    Window& window;
    // Refs and not plain pointers: the code checks them for nodes that have been destroyed
    // meanwhile.
    Ref<Node> page;
    Ref<Node> dialog;
    Ref<RecyclingList> list;
    std::vector<std::shared_ptr<Sprite>> pictures;
    // Starts away from any resting place, so that the first rest at position 0 is reported too.
    float reportedPosition = -1;

    // Logical units to window points.
    glm::vec2 ToWindow(glm::vec2 logical) const
    {
        Viewport v = window.View();
        glm::ivec2 pixels = window.PixelSize();
        // Logical y grows upwards and window y downwards, hence the subtraction. With a
        // 960-pixel-high window, origin (0, 0) and scale 0.5, logical (100, 200) becomes (50,
        // 860).
        return {v.origin.x + logical.x * v.scale, pixels.y - (v.origin.y + logical.y * v.scale)};
    }
    void SayWhere(const std::string& name, Node* node) const
    {
        // A null node prints no line at all, so a reader must not count on every name appearing.
        if (!node) return;
        glm::vec2 p = ToWindow(node->WorldRect().Center());
        Say("at " + name + " " + std::to_string(std::lround(p.x)) + " " + std::to_string(std::lround(p.y)));
    }

    void OnButton(Node* node, const std::string& name, std::function<void()> then = {})
    {
        auto* button = node ? node->GetComponent<Button>() : nullptr;
        // A layout without the expected button stops here with its name, instead of leaving a
        // button that silently does nothing.
        if (!button) Throw(ErrorKind::Format, "FixtureApp", "no button " + name);
        // The name and the follow-up are captured by value because the handler outlives this call.
        // The click line is printed before the follow-up runs, so "click Buy" comes ahead of
        // "close UnlockDialog".
        button->onClick.Add(*button, [name, then] {
            Say("click " + name);
            if (then) then();
        });
    }

    void Build(Scene& scene)
    {
        Node* root = Layout::Instantiate(scene.Root(), "Library");
        // Set before anything can open the dialog, as OpenDialog finds its parent through the
        // page.
        page = root;
        list = root->Find("List")->GetComponent<RecyclingList>();
        OnButton(root->FindDeep("Settings"), "Settings");
        OnButton(root->FindDeep("Plus"), "Plus");
        OnButton(root->FindDeep("Gift"), "Gift");
        auto* tabs = root->Find("TabBar")->GetComponent<ToggleGroup>();
        tabs->onChanged.Add(*tabs, [](Toggle* t) {
            if (t) Say("tab " + t->GetNode().Name());
        });

        // The list asks for rows through these callbacks. Row 0 is the only banner, and `pictures`
        // must be filled before the first tile row is bound, since Bind indexes into it.
        RecyclingList::Source source;
        source.count = [] { return kRows; };
        source.templateOf = [](int row) { return std::string(row == 0 ? "Banner" : "TileRow"); };
        source.bind = [this](Node& cell, int row) { Bind(cell, row); };
        list->SetSource(std::move(source));
    }

    // Fills a cell for `row`. The list reuses cells, so the cell may still show another row:
    // whatever depends on the row is set anew each time, while click handlers are added only if
    // there are none yet.
    void Bind(Node& cell, int row)
    {
        cell.SetTag(std::to_string(row));
        if (row == 0) {
            Node* play = cell.FindDeep("Play");
            // Without the Empty test, each return of the banner to view would add a handler and
            // one press would print several lines.
            if (auto* b = play->GetComponent<Button>(); b && b->onClick.Empty()) OnButton(play, "Play");
            return;
        }
        for (int side = 0; side < 2; ++side) {
            Node* tile = cell.Find(side == 0 ? "Left" : "Right");
            // Numbers the tiles across the rows: row 1 holds 0 and 1, row 2 holds 2 and 3, and row
            // 999 ends with 1997.
            int k = (row - 1) * 2 + side;
            tile->SetTag(std::to_string(k));
            tile->Find("Picture")->GetComponent<Image>()->SetSprite(pictures[k % kPictureCount]);
            // Badges as a library shows them: some new, some begun, every fifth for coins.
            tile->Find("New")->SetActive(k % 9 == 0);
            // Both outcomes are set, not just the active one, or a reused cell would keep the
            // badge of its former tile.
            tile->Find("Progress")->SetActive(k % 9 == 1);
            tile->Find("Price")->SetActive(k % 5 == 2);
            // Made-up progress between 12 and 91 per cent that stays the same for a tile however
            // often it is bound: tile 1 shows 19%.
            tile->Find("Progress/Label")->GetComponent<Text>()->SetText(std::to_string(12 + (k * 7) % 80) + "%");
            tile->Find("Price/Label")->GetComponent<Text>()->SetText("#coin " + std::to_string(20 + (k % 4) * 10));
            auto* button = tile->GetComponent<Button>();
            if (button->onClick.Empty()) {
                Ref<Node> ref = tile;
                // The handler must not capture `k` or `row`, because the cell moves on to other
                // rows; it reads the tags when pressed. A cell first bound to row 1 and now to row
                // 9 prints "click Left 9" and opens tile 16. The side never changes, so it can be
                // captured.
                button->onClick.Add(*button, [this, ref, side] {
                    Node* t = ref.Get();
                    if (!t) return;
                    Say("click " + std::string(side == 0 ? "Left" : "Right") + " " + t->Parent()->Tag());
                    OpenDialog(std::stoi(t->Tag()));
                });
            }
        }
    }

    void OpenDialog(int picture)
    {
        // One dialog at a time. Opening it again relies on the Ref reading as empty once the node
        // has been destroyed.
        if (dialog) return;
        Node* d = Layout::Instantiate(*page->Parent(), "UnlockDialog");
        dialog = d;
        d->FindDeep("Picture")->GetComponent<Image>()->SetSprite(pictures[picture % kPictureCount]);
        // Looks the dialog up when pressed, so a press after the dialog has gone prints no second
        // close line.
        auto close = [this] {
            if (Node* n = dialog.Get()) {
                n->Destroy();
                Say("close UnlockDialog");
            }
        };
        OnButton(d->FindDeep("Close"), "Close", close);
        OnButton(d->FindDeep("Buy"), "Buy", close);
        OnButton(d->FindDeep("Free"), "Free", close);
        Say("open UnlockDialog");
        // The buttons have no final place until a frame has been laid out, so AfterFrame reports
        // them.
        dialogPlaced = false;
    }
    // True while there is nothing to report, as before the first dialog.
    bool dialogPlaced = true;

    // After each frame: report where the list rests, and where the dialog's buttons are.
    void AfterFrame()
    {
        if (Node* d = dialog.Get(); d && !dialogPlaced) {
            dialogPlaced = true;
            SayWhere("Buy", d->FindDeep("Buy"));
            SayWhere("Free", d->FindDeep("Free"));
            SayWhere("Close", d->FindDeep("Close"));
        }
        RecyclingList* l = list.Get();
        if (!l) return;
        ScrollView* view = l->View();
        // A list still dragged or gliding is not at rest; the line waits for a later frame.
        if (view->Dragging() || view->Velocity() != glm::vec2(0)) return;
        float pos = l->ScrollPosition();
        // This runs after every frame, so a position within half a unit of the last one reported
        // is not printed again.
        if (std::abs(pos - reportedPosition) < 0.5f) return;
        reportedPosition = pos;
        Say("scroll " + std::to_string(std::lround(pos)) + " " + std::to_string(l->RowAt(pos)));
    }

    // Called after the first frame, when the list has been laid out. Rows 0 and 1 are reported
    // only if they have cells, which depends on the window's size.
    void SayButtons()
    {
        Node* root = page.Get();
        SayWhere("List", root->Find("List"));
        SayWhere("Settings", root->FindDeep("Settings"));
        SayWhere("Plus", root->FindDeep("Plus"));
        SayWhere("DailyTab", root->FindDeep("DailyTab"));
        if (Node* banner = list->CellAt(0)) SayWhere("Play", banner->FindDeep("Play"));
        if (Node* row = list->CellAt(1)) SayWhere("Left", row->Find("Left"));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    fs::path layouts;
    // The default folder comes from the environment; --layouts replaces it below.
    if (const char* src = std::getenv("TESSARY_SOURCE_DIR")) layouts = fs::path(src) / "tests/fixtures/look";
    std::string shot;
    bool withDialog = false;
    glm::ivec2 size{540, 960};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that lacks its value fails these tests, falls through to the usage line and
        // ends with status 2.
        if (a == "--layouts" && i + 1 < argc)
            layouts = argv[++i];
        else if (a == "--shot" && i + 1 < argc)
            shot = argv[++i];
        else if (a == "--dialog")
            withDialog = true;
        else if (a == "--size" && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &size.x, &size.y);
        else {
            std::fprintf(stderr, "usage: %s [--layouts DIR] [--dialog] [--shot FILE.png] [--size WxH]\n", argv[0]);
            return 2;
        }
    }
    // Three levels up from tests/fixtures/look is the source root, so a folder given with
    // --layouts needs the art at the same relative place.
    fs::path art = layouts / "../../../content/art";

    try {
        Application app;
        app.InstallSignalHandlers();
        WindowOptions options;
        options.title = "Look fixture";
        options.size = size;
        options.vsync = false;
        // Declared ahead of the renderers, so that at the end of the scope they are destroyed
        // while the window still exists.
        Window window(options);
        Renderer renderer;
        SceneRenderer sceneRenderer(renderer);

        // Has to come before a layout is instantiated, so that layouts can name the component.
        ComponentRegistry::Register<Gradient>("Gradient");
        Layout::SetLayoutsFolder(layouts);
        Layout::SetTheme(Theme::Load(layouts / "Theme.xml"));
        TextLayout::RegisterIcon("coin", std::make_shared<Bitmap>(RenderSvg(art / "coin.svg", 96)));
        TextLayout::RegisterIcon("video", std::make_shared<Bitmap>(RenderSymbol("\xEF\x8E\x81", 96)));

        std::map<std::string, std::shared_ptr<Sprite>> sprites;
        sprites["shadow"] = ShadowSprite();
        for (const char* name : {"gift", "coin"}) {
            Bitmap b = RenderSvg(art / (std::string(name) + ".svg"), 192);
            sprites[name] = Sprite::FromTexture(Texture::Create(b, name), {192, 192}, name);
        }
        Fixture fixture{app, window};
        for (int i = 0; i < kPictureCount; ++i) {
            std::string name = "pic" + std::to_string(i);
            // The corner keeps its proportion to the tile, 36 in 474, which is about 24 pixels of
            // 320.
            sprites[name] = PictureSprite(name, kPictures[i], 1, kPictureSize, kPictureSize * 36.f / 474.f, i);
            fixture.pictures.push_back(sprites[name]);
        }
        // 640 pixels at this aspect gives a banner 333 high, with corners of about 29 pixels.
        sprites["banner"] = PictureSprite("banner", kBanner, 984.f / 512.f, 640, 640 * 44.f / 984.f, 9);
        Sprite::SetLoader([&sprites](const std::string& name) -> std::shared_ptr<Sprite> {
            if (auto it = sprites.find(name); it != sprites.end()) return it->second;
            // The name carries the radius: "round24" makes a sprite with corners of 24 units. It
            // is stored under that name, so the next request is answered by the lookup above.
            if (name.rfind("round", 0) == 0) {
                float radius = std::stof(name.substr(5));
                return sprites[name] = RoundedSprite(name, radius);
            }
            Throw(ErrorKind::FileNotFound, "FixtureApp", "no sprite \"" + name + "\"");
        });

        // Pointer positions arrive in window points, while the scene works in logical units.
        app.SetPointMapper([&window](glm::vec2 p) { return window.WindowToLogical(p); });
        int width = 0, height = 0;
        SDL_GetWindowSize(window.Native(), &width, &height);
        app.SetWindowSize({float(width), float(height)});
        app.SetSceneFactory([&](Application&) {
            auto scene = std::make_unique<Scene>("Look");
            // Build comes first because OpenDialog needs the page and the dialog should join the
            // same scene.
            fixture.Build(*scene);
            if (withDialog) fixture.OpenDialog(2);
            return scene;
        });
        bool ready = false;
        app.SetDrawer([&](Scene& scene) {
            // Set for each frame, so a change of the window's scale is followed.
            sceneRenderer.SetPixelScale(window.PixelScale());
            renderer.BeginFrame(window, {1, 1, 1, 1});
            sceneRenderer.Draw(scene);
            renderer.EndFrame();
            if (!shot.empty()) {
                // Read before Present, as the back buffer's contents are undefined after a swap.
                SavePng(ReadBack(window), shot);
                app.RequestQuit();
            }
            window.Present();
            // Reported after Present, so a test that acts on "ready" finds the frame already
            // handed to the screen.
            if (!ready) {
                ready = true;
                Say("ready");
                fixture.SayButtons();
            }
        });
        // Escape ends the run (the game gives it to the back button; the fixture has none).
        app.Input().BackPressed().Add([&app] { app.RequestQuit(); });
        app.OnFlush.Add([&] { fixture.AfterFrame(); });
        // Blocks until a quit is requested. The callbacks above refer to locals of this block,
        // which stay alive for the whole run.
        app.Run();
        Say("bye");
        return 0;
    } catch (const Error& e) {
        std::fprintf(stderr, "tessary-look-fixture: %s\n", e.what());
        return 1;
    }
}
