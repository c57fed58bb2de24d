/*
 * Draws the baked art with cairo and registers it as jobs on a Baker. The small helpers add paths,
 * colours and symbols to a context that the caller owns, and the painters build on them and return
 * finished surfaces. AddArtJobs draws nothing itself: it adds one job each for frames, backgrounds
 * and trophies, and one for each tile that has a picture. The drawing happens when the baker calls
 * a job's function, after AddArtJobs has returned, so those functions hold their own copies of
 * what they need.
 */
#include "bake/Art.h"

#include "bake/Image.h"
#include "bake/Pictures.h"
#include "bake/Sprites.h"

#include <cmath>

namespace tess::bake {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Only adds a closed path; the caller decides whether to fill, stroke or clip it. The arcs run
// clockwise from the top right corner and cairo joins them with the straight sides.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Without this, the first arc would be joined by a line to whatever path came before, which
    // would spoil the two-rectangle paths in Frame.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -Pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, Pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, Pi / 2, Pi);
    cairo_arc(cr, x + r, y + r, r, Pi, 3 * Pi / 2);
    cairo_close_path(cr);
}

// Leaves a linear gradient from a to b as the context's source. Colours must be "#RRGGBB";
// std::stoi throws on digits it can't read.
void Gradient(cairo_t* cr, double x0, double y0, double x1, double y1, std::string_view a, std::string_view b)
{
    auto rgb = [](std::string_view hex, int i) {
        // Channel i starts at character 1 + 2i: for "#FFB3CB" and i = 1 this reads "B3", which is
        // 179 / 255, about 0.70.
        return std::stoi(std::string(hex.substr(1 + 2 * i, 2)), nullptr, 16) / 255.0;
    };
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, rgb(a, 0), rgb(a, 1), rgb(a, 2));
    cairo_pattern_add_color_stop_rgb(g, 1, rgb(b, 0), rgb(b, 1), rgb(b, 2));
    cairo_set_source(cr, g);
    // The context took its own reference in cairo_set_source, so this only gives up ours.
    cairo_pattern_destroy(g);
}

// The offset of half the size centres the symbol on (cx, cy). The symbol stays the context's
// source afterwards, so set a colour before drawing anything else.
void PaintSymbol(cairo_t* cr, std::string_view symbol, std::string_view colour, double cx, double cy, int size)
{
    Surface s = RenderSvg(SymbolSvg(symbol, colour), size, symbol);
    cairo_set_source_surface(cr, s.get(), cx - size / 2.0, cy - size / 2.0);
    cairo_paint(cr);
}

Surface Frame(const FrameStyle& f)
{
    const int n = FrameOuterSize;
    // (1200 - 1035) / 2 = 82.5, so the opening runs from 82.5 to 1117.5 on both axes.
    const double border = (n - FrameInnerWidth) / 2;
    Surface s = NewSurface(n, n);
    Cairo c = NewCairo(s);
    cairo_t* cr = c.get();
    // Soft drop shadow, then the band with the opening cut out (even-odd).
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // Six faint layers, widest first, each reaching i pixels past the band and shifted 6 down.
    // Their alpha adds up: where all six overlap it is 1 - 0.965^6, about 0.19, and it fades
    // outwards. The radius grows with i to keep the corners parallel.
    for (int i = 6; i >= 1; --i) {
        RoundedRect(cr, 8 - i, 14 - i, n - 16 + 2 * i, n - 16 + 2 * i, 48 + i);
        // As a second shape in the same path, the opening is left empty by the even-odd rule, so
        // no shadow falls inside it.
        RoundedRect(cr, border, border, FrameInnerWidth, FrameInnerWidth, 8);
        cairo_set_source_rgba(cr, 0.14, 0.11, 0.19, 0.035);
        cairo_fill(cr);
    }
    RoundedRect(cr, 8, 8, n - 16, n - 16, 48);
    RoundedRect(cr, border, border, FrameInnerWidth, FrameInnerWidth, 8);
    Gradient(cr, 0, 0, n, n, f.outer, f.inner);
    cairo_fill(cr);
    // Decoration along the band.
    cairo_save(cr);
    // cairo_fill used up the path, so both shapes are built again. The clip follows the same
    // even-odd rule and keeps the decoration on the band.
    RoundedRect(cr, 8, 8, n - 16, n - 16, 48);
    RoundedRect(cr, border, border, FrameInnerWidth, FrameInnerWidth, 8);
    cairo_clip(cr);
    SetColour(cr, f.accent);
    // Centre line of the band, between its outer edge at 8 and the opening at 82.5: 45.25. The
    // opposite side has it at n - mid.
    double mid = (8 + border) / 2;
    if (f.name == "frame-rose" || f.name == "frame-lilac") {
        for (double t = 60; t < n - 40; t += 64)
            for (double p : {mid, n - mid}) {
                // Swapping t and p puts the second dot on a vertical side. Cairo links the two
                // circles with a line, but closing the path runs back along it, so it encloses no
                // area.
                cairo_arc(cr, t, p, 9, 0, 2 * Pi);
                cairo_arc(cr, p, t, 9, 0, 2 * Pi);
                cairo_fill(cr);
            }
    } else if (f.name == "frame-mint") {
        cairo_set_line_width(cr, 14);
        // Each stripe moves n to the right on its way down, so the loop starts at -n to reach the
        // bottom left corner.
        for (double t = -n; t < 2 * n; t += 44) {
            cairo_move_to(cr, t, 0);
            cairo_line_to(cr, t + n, n);
        }
        cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
        cairo_stroke(cr);
    } else if (f.name == "frame-wood") {
        cairo_set_line_width(cr, 3);
        for (int i = 0; i < 28; ++i) {
            // The uneven gaps are 3.7, 3.7 and 1.6, and y runs from 12 to 93. Lines that pass the
            // band's edge at 82.5 are cut by the clip.
            double y = 12 + i * 3.0 + (i % 3) * 0.7;
            for (int side = 0; side < 2; ++side) {
                double yy = side ? n - y : y;
                cairo_move_to(cr, 0, yy);
                for (double x = 0; x <= n; x += 40) cairo_line_to(cr, x, yy + 2.5 * std::sin(x / 90.0 + i));
                cairo_move_to(cr, yy, 0);  // the sides run the other way
                for (double x = 0; x <= n; x += 40) cairo_line_to(cr, yy + 2.5 * std::sin(x / 90.0 + i), x);
            }
        }
        // The whole grain is one path with one stroke, so the alpha applies once even where lines
        // cross.
        cairo_set_source_rgba(cr, 0.25, 0.14, 0.06, 0.18);
        cairo_stroke(cr);
    } else if (f.name == "frame-gold") {
        cairo_set_line_width(cr, 6);
        RoundedRect(cr, 30, 30, n - 60, n - 60, 34);
        cairo_stroke(cr);
        // One star for each corner. At 56 pixels it spans 17.25 to 73.25, which stays within the
        // band.
        for (double p : {mid, n - mid})
            for (double q : {mid, n - mid}) PaintSymbol(cr, "star", "#FFF3C2", p, q, 56);
    }
    // Lifts the clip and brings back the earlier source and line width before the bevel is drawn.
    cairo_restore(cr);
    // Bevel: a light line on the outer edge, a darker one inside the opening.
    cairo_set_line_width(cr, 4);
    RoundedRect(cr, 10, 10, n - 20, n - 20, 46);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_stroke(cr);
    // Centred at 80.5 with a width of 4, this line covers 78.5 to 82.5 and ends exactly at the
    // opening.
    RoundedRect(cr, border - 2, border - 2, FrameInnerWidth + 4, FrameInnerWidth + 4, 10);
    cairo_set_source_rgba(cr, 0.14, 0.11, 0.19, 0.25);
    cairo_stroke(cr);
    return s;
}

// Paints the gradient over the whole canvas, then a pattern chosen by name at 0.35 alpha. A name
// without a branch, such as "bg-plain", keeps the bare gradient.
Surface Background(const BackgroundStyle& b)
{
    const int w = 1080, h = 1920;
    Surface s = NewSurface(w, h);
    Cairo c = NewCairo(s);
    cairo_t* cr = c.get();
    Gradient(cr, 0, 0, 0, h, b.top, b.bottom);
    cairo_paint(cr);
    SetColour(cr, b.pattern, 0.35);
    if (b.name == "bg-dots") {
        for (int y = 0; y < h; y += 72)
            for (int x = (y / 72) % 2 * 36; x < w; x += 72) {
                cairo_arc(cr, x, y, 7, 0, 2 * Pi);
                cairo_fill(cr);
            }
    } else if (b.name == "bg-waves") {
        cairo_set_line_width(cr, 10);
        for (int y = 40; y < h; y += 90) {
            cairo_move_to(cr, 0, y);
            for (int x = 0; x <= w; x += 20) cairo_line_to(cr, x, y + 18 * std::sin(x / 60.0));
            cairo_stroke(cr);
        }
    } else if (b.name == "bg-confetti") {
        // A fixed seed and a local generator give the same picture on each bake, so the stored
        // file's hash stays the same. The multiplication relies on unsigned wraparound.
        uint32_t seed = 7;
        for (int i = 0; i < 260; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The lowest bits of such a generator repeat after short cycles, so they are shifted
            // out before the remainder is taken.
            double x = (seed >> 8) % w;
            seed = seed * 1103515245u + 12345u;
            double y = (seed >> 8) % h;
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, (i % 12) * Pi / 6);
            // Centred on the origin, so the piece turns about its own middle. Radius 5 is half the
            // height, which makes the ends round.
            RoundedRect(cr, -14, -5, 28, 10, 5);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    } else if (b.name == "bg-grid") {
        cairo_set_line_width(cr, 3);
        for (int x = 0; x <= w; x += 90) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, h);
        }
        for (int y = 0; y <= h; y += 90) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, w, y);
        }
        // One stroke for all the lines keeps the crossings from getting darker.
        cairo_stroke(cr);
    } else if (b.name == "bg-bubbles") {
        uint32_t seed = 11;
        for (int i = 0; i < 60; ++i) {
            seed = seed * 1103515245u + 12345u;
            double x = (seed >> 8) % w;
            seed = seed * 1103515245u + 12345u;
            double y = (seed >> 8) % h;
            // Radii stay between 20 and 109: i = 1 gives 57, i = 2 gives 94, i = 3 gives 41. Each
            // bubble is filled separately, so overlaps show darker.
            cairo_arc(cr, x, y, 20 + (i * 37) % 90, 0, 2 * Pi);
            cairo_fill(cr);
        }
    }
    return s;
}

// The month must be 1 to 12, as it indexes both tables without a check.
Surface Trophy(int month, const std::filesystem::path& art)
{
    static const char* symbols[12] = {"pine-tree", "heart", "leaf",  "umbrella", "flower", "weather-sunny",
                                      "beach",     "fish",  "apple", "ghost",    "tree",   "gift"};
    static const char* colours[12] = {"#7FB7E8", "#EC5A8A", "#3DBE8B", "#6FA8DC", "#F28DB2", "#FFB457",
                                      "#4FC3C8", "#5C9CE6", "#E8744F", "#9B7BD4", "#C98A3B", "#D94F5C"};
    const int n = 256;
    Surface s = NewSurface(n, n);
    Cairo c = NewCairo(s);
    cairo_t* cr = c.get();
    // A coloured medal behind the cup, then the cup, then the month's symbol on a badge.
    cairo_arc(cr, n / 2.0, n / 2.0 - 6, 112, 0, 2 * Pi);
    SetColour(cr, colours[month - 1], 0.28);
    cairo_fill(cr);
    // Lies over the first disc, so the middle reaches about 0.60 alpha and a lighter rim 12 pixels
    // wide remains.
    cairo_arc(cr, n / 2.0, n / 2.0 - 6, 100, 0, 2 * Pi);
    SetColour(cr, colours[month - 1], 0.45);
    cairo_fill(cr);
    Surface cup = RenderSvgFile(art / "trophy.svg", 196);
    cairo_set_source_surface(cr, cup.get(), (n - cairo_image_surface_get_width(cup.get())) / 2.0, 22);
    cairo_paint(cr);
    cairo_arc(cr, n / 2.0, 184, 38, 0, 2 * Pi);
    SetColour(cr, colours[month - 1]);
    // Keeps the circle as the current path so that the white rim can be stroked along it.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    PaintSymbol(cr, symbols[month - 1], "#FFFFFF", n / 2.0, 184, 48);
    return s;
}

// Fills the tile completely and crops what sticks out, keeping the picture's proportions.
Surface Tile(const Surface& picture, int w, int h, double radius)
{
    Surface s = NewSurface(w, h);
    Cairo c = NewCairo(s);
    cairo_t* cr = c.get();
    RoundedRect(cr, 0, 0, w, h, radius);
    // The clip is set before the scaling below, so the corner radius is in tile pixels whatever
    // the picture's size.
    cairo_clip(cr);
    double pw = cairo_image_surface_get_width(picture.get()), ph = cairo_image_surface_get_height(picture.get());
    // The larger ratio wins. A 1080 square on a 1035 by 560 tile is scaled by 0.958 to 1035 by
    // 1035, then moved up by 237.5.
    double scale = std::max(w / pw, h / ph);
    cairo_translate(cr, (w - pw * scale) / 2, (h - ph * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture.get(), 0, 0);
    // The filter belongs to the source pattern that the line above created, so it has to be set
    // after it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    return s;
}

}  // namespace

// The table is built once on first use, which C++ guards against concurrent callers; jobs may ask
// for it from worker threads. Frame picks its decoration by these names, and one it doesn't know
// gets a plain band.
const std::vector<FrameStyle>& FrameStyles()
{
    static const std::vector<FrameStyle> styles = {
        {"frame-white", 0, "#FFFFFF", "#F3ECEA", "#E6DCD9"},   {"frame-rose", 120, "#FFB3CB", "#EC5A8A", "#FFFFFF"},
        {"frame-mint", -1, "#9BE3C4", "#3DBE8B", "#FFFFFF"},   {"frame-gold", 240, "#FFE7B0", "#E0A33B", "#FFF3C2"},
        {"frame-lilac", 180, "#D8C8F0", "#9B7BD4", "#FFFFFF"}, {"frame-wood", -1, "#D9A066", "#9A6332", "#6B3F1D"},
    };
    return styles;
}

const std::vector<BackgroundStyle>& BackgroundStyles()
{
    static const std::vector<BackgroundStyle> styles = {
        {"bg-plain", "#FBF6F4", "#F4E9E6", "#FFFFFF", "#FFFFFF"},
        {"bg-dots", "#FFF1F5", "#FDE0EA", "#FF7BA6", "#FFF8FA"},
        {"bg-waves", "#EAF7F1", "#D3EFE2", "#3DBE8B", "#F6FCF9"},
        {"bg-confetti", "#FFF8EC", "#FFE9C7", "#FFB457", "#FFFCF6"},
        {"bg-grid", "#F1EEF8", "#E2DCF2", "#9B7BD4", "#F9F7FD"},
        {"bg-bubbles", "#EAF3FC", "#D4E6F8", "#6FA8DC", "#F5F9FE"},
    };
    return styles;
}

std::string BackgroundKey(std::string_view name) { return SpriteKey("backgrounds", name); }

std::string TrophyKey(int month) { return fmt::format("Assets/ChallengeTrophy/trophy_{}.png", month); }

// "Library" becomes "category-library". The cast matters because std::tolower is undefined for
// negative char values.
std::string CategoryIconName(std::string_view category)
{
    std::string name = "category-";
    for (char ch : category) name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name;
}

std::string CategoryIconKey(std::string_view iconName) { return SpriteKey("liebie", iconName); }

// The inputs and the parameter string of each job go into its fingerprint, so whatever the drawing
// depends on outside this program must appear in one of them.
void AddArtJobs(Baker& baker, const PictureList& pictures, const std::vector<std::string>& categories)
{
    auto& content = baker.Options().content;
    baker.Add(
        {"art/frames", {}, "1", [] {
             std::vector<Asset> out;
             for (auto& f : FrameStyles()) {
                 Surface frame = Frame(f);
                 out.push_back({fmt::format("Assets/CompletedFrames/{}.png", f.name), "Frames", EncodePng(frame)});
                 Surface icon = NewSurface(200, 200);
                 Cairo cr = NewCairo(icon);
                 // The icon is the finished frame at one sixth of its size, not a second drawing.
                 cairo_scale(cr.get(), 200.0 / FrameOuterSize, 200.0 / FrameOuterSize);
                 cairo_set_source_surface(cr.get(), frame.get(), 0, 0);
                 cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_BEST);
                 cairo_paint(cr.get());
                 out.push_back({fmt::format("Assets/CompletedFrames/{}_icon.png", f.name), "Frames", EncodePng(icon)});
             }
             return out;
         }});
    baker.Add({"art/backgrounds", {}, "1", [] {
                   std::vector<Asset> out;
                   for (auto& b : BackgroundStyles())
                       out.push_back({BackgroundKey(b.name), "Base", EncodeJpeg(Background(b), 88)});
                   return out;
               }});
    // The cup drawing is listed as an input so that editing it redraws the trophies. The path is
    // captured by copy for the later run.
    baker.Add({"art/trophies", {content / "art" / "trophy.svg"}, "1", [content] {
                   std::vector<Asset> out;
                   for (int m = 1; m <= 12; ++m)
                       out.push_back({TrophyKey(m), "Base", EncodePng(Trophy(m, content / "art"))});
                   return out;
               }});

    // Category tiles from the first picture of each category; the library and collection tiles and the
    // two offline banners from the first pictures of their kinds.
    struct TileSource {
        std::string key;
        // Null when no picture matched.
        const PictureRow* row;
        int w, h;
    };
    std::vector<TileSource> tiles;
    // Takes the first match in table order, so reordering the rows can change which picture a tile
    // shows.
    auto first = [&](auto pred) -> const PictureRow* {
        for (auto& r : pictures.rows)
            if (pred(r)) return &r;
        return nullptr;
    };
    auto library = pictures.WithRole("library");
    tiles.push_back(
        {CategoryIconKey(CategoryIconName("Library")), first([](auto& r) { return r.role == "tutorial"; }), 480, 480});
    tiles.push_back({CategoryIconKey(CategoryIconName("Collections")),
                     first([](auto& r) { return r.role == "collection"; }), 480, 480});
    for (auto& cat : categories)
        tiles.push_back(
            {CategoryIconKey(CategoryIconName(cat)), first([&](auto& r) { return r.category == cat; }), 480, 480});
    for (int i = 0; i < 2 && i < int(library.size()); ++i)
        tiles.push_back(
            {CategoryIconKey(fmt::format("offline_icon{}", i + 1)), library[library.size() / 2 + i], 1035, 560});
    for (auto& t : tiles) {
        // A category without pictures gets no job and so no tile.
        if (!t.row) continue;
        auto source = pictures.SourceOf(*t.row);
        // The job outlives this call, so it reads the row from this copy and not through the
        // pointer in t.
        PictureRow row = *t.row;
        // Focus and size are part of the parameters, so changing them redraws the tile even when
        // the picture file is the same.
        baker.Add({"art/tile " + t.key, {source}, fmt::format("{} {} {}", row.focus, t.w, t.h), [t, row, source] {
                       Surface picture = ToSurface(LoadSquare(source, row.focus, 1080));
                       return std::vector<Asset>{
                           {t.key, "Base", EncodePng(Tile(picture, t.w, t.h, t.w > 600 ? 44 : 36))}};
                   }});
    }
}

}  // namespace tess::bake
