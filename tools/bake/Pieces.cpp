/*
 * Builds the jigsaw shapes and what is drawn or written from them. MakeLayout chooses the tabs of
 * an n by n board from a fixed seed, so separate jobs can each call it and still agree on the
 * shapes. AppendPiecePath turns a piece's four sides (top, right, bottom, left) into a curve, and
 * the masks, shadows, atlas and outline all go through it. Lengths are in units: a piece's body
 * sits in the middle of a larger cell, whose margin takes the tabs.
 */
#include "bake/Pieces.h"

#include "bake/Pictures.h"
#include "engine/core/Error.h"
#include "engine/core/Json.h"

#include <cmath>
#include <map>
#include <random>
#include <set>

namespace tess::bake {

namespace {

struct Point {
    double x, y;
};
struct Segment {
    Point c1, c2, end;
};

// The edge from (0,0) to (1,0), its tab towards +y.
const std::array<Segment, 6> Edge = {{
    {{.15, 0}, {.30, -.04}, {.39, -.02}},
    {{.47, 0}, {.43, .07}, {.39, .12}},
    {{.33, .21}, {.41, .28}, {.5, .28}},
    {{.59, .28}, {.67, .21}, {.61, .12}},
    {{.57, .07}, {.53, 0}, {.61, -.02}},
    {{.70, -.04}, {.85, 0}, {1, 0}},
}};

constexpr uint32_t LayoutSeed = 20260101;
// The strip between the body and the cell's border. A tab in Edge rises 0.28 of the body's width,
// so the margin must be at least that, or tabs are cut off in the masks and run into the next cell
// of the atlas.
constexpr double Margin = (CellUnits - BodyUnits) / 2;

const char* Code(Side s) { return s == Side::Flat ? "f" : s == Side::Out ? "n" : "s"; }

// One side of the body, traced clockwise (in image coordinates). `along` maps the edge's 0..1 to the
// body side and `out` is the outward normal; the geometric curve only depends on the side's position
// and the tab's direction, so both neighbours trace the same points.
void AppendSide(cairo_t* cr, Side side, Point from, Point to, Point out, bool reversed, double scale)
{
    if (side == Side::Flat) {
        cairo_line_to(cr, to.x, to.y);
        return;
    }
    // A tab on one piece and the notch on its neighbour bend the same way: the right side Out
    // gives +x times 1, the neighbour's left side In gives -x times -1.
    double k = side == Side::Out ? 1 : -1;
    Point a = reversed ? to : from, b = reversed ? from : to;  // the edge's canonical direction
    auto map = [&](Point p) {
        return Point{a.x + (b.x - a.x) * p.x + out.x * k * p.y * BodyUnits * scale,
                     a.y + (b.y - a.y) * p.x + out.y * k * p.y * BodyUnits * scale};
    };
    if (!reversed) {
        for (auto& s : Edge) {
            Point c1 = map(s.c1), c2 = map(s.c2), e = map(s.end);
            cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, e.x, e.y);
        }
        return;
    }
    // Walks the same curve backwards: segments in reverse, each with its control points swapped
    // and ending where it used to start. The first goes from 1 to .61 along the edge; the last
    // ends at (0,0), which maps to `to`.
    for (int i = static_cast<int>(Edge.size()) - 1; i >= 0; --i) {
        Point start = i > 0 ? Edge[i - 1].end : Point{0, 0};
        Point c1 = map(Edge[i].c2), c2 = map(Edge[i].c1), e = map(start);
        cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, e.x, e.y);
    }
}

// Box blur, three passes (close to a Gaussian), in place.
void Blur(std::vector<float>& v, int w, int h, int radius)
{
    if (radius < 1) return;
    // Rows are blurred from `v` into `tmp` and columns from `tmp` back into `v`, so neither step
    // reads values it has already overwritten.
    std::vector<float> tmp(v.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            float sum = 0;
            const float* row = &v[size_t(y) * w];
            // `sum` holds the window around x and moves on by adding one pixel and dropping one.
            // Past the ends the border pixel is repeated: with radius 1, the row 0, 0, 3, 0
            // becomes 0, 1, 1, 1.
            for (int x = -radius; x <= radius; ++x) sum += row[std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                tmp[size_t(y) * w + x] = sum / (2 * radius + 1);
                sum += row[std::min(x + radius + 1, w - 1)] - row[std::max(x - radius, 0)];
            }
        }
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int y = -radius; y <= radius; ++y) sum += tmp[size_t(std::clamp(y, 0, h - 1)) * w + x];
            for (int y = 0; y < h; ++y) {
                v[size_t(y) * w + x] = sum / (2 * radius + 1);
                sum +=
                    tmp[size_t(std::min(y + radius + 1, h - 1)) * w + x] - tmp[size_t(std::max(y - radius, 0)) * w + x];
            }
        }
    }
}

std::vector<float> Alpha(const Surface& s)
{
    cairo_surface_flush(s.get());
    int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    std::vector<float> a(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = (reinterpret_cast<const uint32_t*>(data + y * stride)[x] >> 24) / 255.f;
    return a;
}

// Light factors from the shape's alpha: light from the top left, dark towards the bottom right.
std::vector<float> BevelFactors(const std::vector<float>& alpha, int w, int h, double unitsToPixels)
{
    std::vector<float> b = alpha;
    Blur(b, w, h, std::max(1, int(std::lround(3.5 * unitsToPixels))));
    std::vector<float> f(b.size(), 1.f);
    // A wider blur gives a gentler slope per pixel, so the strength grows with it to keep the
    // bevel about equally strong at larger sizes. At one pixel a unit it is 8.4: a slope of 0.05
    // gives the factor 1.42, and 0.1 is held at 1.45.
    float strength = float(2.4 * std::max(1.0, 3.5 * unitsToPixels));
    for (int y = 1; y + 1 < h; ++y) {
        for (int x = 1; x + 1 < w; ++x) {
            size_t i = size_t(y) * w + x;
            // The sum is positive where the shape begins when going right or down, at its top and
            // left edges, so those are lit.
            float gx = (b[i + 1] - b[i - 1]) / 2, gy = (b[i + w] - b[i - w]) / 2;
            f[i] = 1 + std::clamp((gx + gy) * strength, -0.4f, 0.45f);
        }
    }
    return f;
}

// The whole surface is one cell. Both callers read just the alpha, so the white fill serves as
// antialiased coverage.
Surface ShapeSurface(const Sides& sides, int size)
{
    Surface s = NewSurface(size, size);
    Cairo cr = NewCairo(s);
    AppendPiecePath(cr.get(), sides, 0, 0, size / CellUnits);
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_fill(cr.get());
    return s;
}

uint32_t Pack(float r, float g, float b, float a)
{
    // Cairo needs colour no greater than alpha, so colour is multiplied by alpha before rounding:
    // 0.5 grey at alpha 0.5 is stored as alpha 128 and colour 64.
    auto c = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    uint32_t A = c(a);
    return (A << 24) | (c(r * a) << 16) | (c(g * a) << 8) | c(b * a);
}

Surface MaskSprite(const Sides& sides)
{
    Surface shape = ShapeSurface(sides, MaskSize);
    auto alpha = Alpha(shape);
    auto light = BevelFactors(alpha, MaskSize, MaskSize, MaskSize / CellUnits);
    Surface out = NewSurface(MaskSize, MaskSize);
    uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(out.get()));
    int stride = cairo_image_surface_get_stride(out.get()) / 4;
    for (int y = 0; y < MaskSize; ++y)
        for (int x = 0; x < MaskSize; ++x) {
            size_t i = size_t(y) * MaskSize + x;
            // Unlit areas become mid grey, which leaves room for light and dark: the factors 0.6
            // to 1.45 land at 0.3 to 0.725.
            float v = std::clamp(light[i] * 0.5f, 0.f, 1.f);
            px[y * stride + x] = Pack(v, v, v, alpha[i]);
        }
    cairo_surface_mark_dirty(out.get());
    return out;
}

Surface ShadowSprite(const Sides& sides)
{
    auto alpha = Alpha(ShapeSurface(sides, MaskSize));
    // Three passes of radius 3 spread the shape by up to 9 pixels, so the shadow shows around the
    // piece.
    Blur(alpha, MaskSize, MaskSize, 3);
    Surface out = NewSurface(MaskSize, MaskSize);
    uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(out.get()));
    int stride = cairo_image_surface_get_stride(out.get()) / 4;
    for (int y = 0; y < MaskSize; ++y)
        for (int x = 0; x < MaskSize; ++x)
            px[y * stride + x] = Pack(0.14f, 0.11f, 0.19f, alpha[size_t(y) * MaskSize + x] * 0.55f);
    cairo_surface_mark_dirty(out.get());
    return out;
}

Json Vec(std::initializer_list<double> values)
{
    Json a = Json::Array();
    for (double v : values) a.Push(Json(std::round(v * 10000) / 10000));
    return a;
}

}  // namespace

std::string LayoutJson(const PieceLayout& layout)
{
    int n = layout.columns;
    double body = BoardUnits / n;
    Json pieces = Json::Array();
    for (int id = 0; id < n * n; ++id) {
        // Ids run row by row from the top left: with n = 6, id 8 is row 1, column 2, and its
        // UVRect is 0.3333, 0.6667, 0.1667, 0.1667.
        int r = id / n, c = id % n;
        auto& sides = layout.pieces[id];
        bool edge = r == 0 || c == 0 || r == n - 1 || c == n - 1;
        Json p = Json::Object();
        p["PieceID"] = id;
        p["IsEdgePiece"] = edge;
        // Normalised, y upward from the atlas's bottom edge.
        p["UVRect"] = Vec({double(c) / n, 1.0 - double(r + 1) / n, 1.0 / n, 1.0 / n});
        p["MaskSprite"] = MaskKey(sides);
        p["MaskShadowSprite"] = ShadowKey(sides);
        // Board units, origin at the board's centre, y upward.
        p["PieceFinalPosition"] = Vec({-BoardUnits / 2 + (c + 0.5) * body, BoardUnits / 2 - (r + 0.5) * body, 0});
        // The size of a whole cell on the board, not of the body, since the mask includes the
        // margin. For n = 6 it is 294.4.
        double view = CellUnits * BoardUnits / (BodyUnits * n);  // 1766.4 / N
        p["MaskSizeDelta"] = Vec({view, view});
        pieces.Push(std::move(p));
    }
    Json root = Json::Object();
    root["PieceColumnCount"] = n;
    root["PieceWidth"] = CellUnits;
    root["AreaMaxZoom"] = 1.5 * n / 6;
    root["IsRenderShadow"] = false;
    // Four sides of n with the corners counted once, in step with IsEdgePiece: 20 for n = 6.
    root["EdgePieceCount"] = 4 * n - 4;
    root["BodyWidth"] = BodyUnits;
    root["AtlasSize"] = AtlasSize;
    root["JigsawPuzzlePieceDatas"] = std::move(pieces);
    return root.Dump(1) + "\n";
}

PieceLayout MakeLayout(int columns)
{
    PieceLayout layout;
    layout.columns = columns;
    layout.pieces.assign(size_t(columns) * columns, Sides{Side::Flat, Side::Flat, Side::Flat, Side::Flat});
    // The standard fixes the numbers mt19937 yields for a seed, and a bit is taken straight from
    // them, not through a distribution, whose results may differ between libraries. Draws follow
    // the loop order, so reordering the loops changes the boards.
    std::mt19937 random(LayoutSeed + uint32_t(columns));
    auto id = [&](int r, int c) { return size_t(r) * columns + c; };
    for (int r = 0; r < columns; ++r) {
        for (int c = 0; c < columns; ++c) {
            // An inner edge is met once, from the piece on its left or above it, and sets both
            // sides as opposites so that the neighbours fit. Sides on the board's rim get no draw
            // and stay Flat.
            if (c + 1 < columns) {  // the edge to the right
                bool outRight = random() & 1;
                layout.pieces[id(r, c)][1] = outRight ? Side::Out : Side::In;
                layout.pieces[id(r, c + 1)][3] = outRight ? Side::In : Side::Out;
            }
            if (r + 1 < columns) {  // the edge below
                bool outDown = random() & 1;
                layout.pieces[id(r, c)][2] = outDown ? Side::Out : Side::In;
                layout.pieces[id(r + 1, c)][0] = outDown ? Side::In : Side::Out;
            }
        }
    }
    return layout;
}

// A top left corner with a tab to the right and a notch below gives "f,n,s,f".
std::string SideCodes(const Sides& sides)
{
    return fmt::format("{},{},{},{}", Code(sides[0]), Code(sides[1]), Code(sides[2]), Code(sides[3]));
}

// (x, y) is the cell's top left corner, not the body's. The piece is added to the current path and
// nothing is drawn, so a caller can clip to one piece or stroke them all at once.
void AppendPiecePath(cairo_t* cr, const Sides& sides, double x, double y, double scale)
{
    double lo = Margin * scale, hi = (Margin + BodyUnits) * scale;
    Point tl{x + lo, y + lo}, tr{x + hi, y + lo}, br{x + hi, y + hi}, bl{x + lo, y + hi};
    cairo_new_sub_path(cr);
    cairo_move_to(cr, tl.x, tl.y);
    // Horizontal edges run left to right and vertical ones top to bottom in their canonical direction.
    AppendSide(cr, sides[0], tl, tr, {0, -1}, false, scale);
    AppendSide(cr, sides[1], tr, br, {1, 0}, false, scale);
    AppendSide(cr, sides[2], br, bl, {0, 1}, true, scale);
    AppendSide(cr, sides[3], bl, tl, {-1, 0}, true, scale);
    cairo_close_path(cr);
}

Surface RenderAtlas(const PieceLayout& layout, const Surface& picture, int size)
{
    int n = layout.columns;
    double scale = size / (CellUnits * n);  // pixels a unit
    double picSize = cairo_image_surface_get_width(picture.get());
    Surface atlas = NewSurface(size, size);
    {
        Cairo cr = NewCairo(atlas);
        for (int id = 0; id < n * n; ++id) {
            int r = id / n, c = id % n;
            double x = c * CellUnits * scale, y = r * CellUnits * scale;
            // Clips can only shrink, so without save and restore the second piece would be cut to
            // its overlap with the first.
            cairo_save(cr.get());
            AppendPiecePath(cr.get(), layout.pieces[id], x, y, scale);
            cairo_clip(cr.get());
            // The body's top-left in the cell shows the picture at (c, r) / n.
            double pixelsPerPicture = BodyUnits * n * scale / picSize;
            // Moves the picture so that its part for row r and column c lies under this body; a
            // tab then shows the pixels that continue beyond it.
            cairo_translate(cr.get(), x + Margin * scale - c * BodyUnits * scale,
                            y + Margin * scale - r * BodyUnits * scale);
            cairo_scale(cr.get(), pixelsPerPicture, pixelsPerPicture);
            cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
            // Repeats the picture's border pixels, so that filtering at the rim does not mix in
            // transparency.
            cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
            cairo_paint(cr.get());
            cairo_restore(cr.get());
        }
    }
    auto alpha = Alpha(atlas);
    auto light = BevelFactors(alpha, size, size, scale);
    cairo_surface_flush(atlas.get());
    uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(atlas.get()));
    int stride = cairo_image_surface_get_stride(atlas.get()) / 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint32_t& v = px[y * stride + x];
            float f = light[size_t(y) * size + x];
            if ((v >> 24) == 0 || f == 1.f) continue;
            auto ch = [&](int shift) {
                // Premultiplied colour may not exceed alpha: a channel of 100 at alpha 128 with
                // the factor 1.45 gives 145 and is held at 128.
                return std::min<uint32_t>(v >> 24, uint32_t(std::lround(((v >> shift) & 255) * f)));
            };
            v = (v & 0xff000000u) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
    cairo_surface_mark_dirty(atlas.get());
    return atlas;
}

Surface RenderOutline(const PieceLayout& layout, int size)
{
    int n = layout.columns;
    Surface s = NewSurface(size, size);
    Cairo cr = NewCairo(s);
    double scale = size / (BodyUnits * n);  // the bodies fill the square
    for (int id = 0; id < n * n; ++id) {
        int r = id / n, c = id % n;
        // Taking the margin off makes the cells overlap, so the bodies touch and the first one
        // starts at 0.
        AppendPiecePath(cr.get(), layout.pieces[id], (c * BodyUnits - Margin) * scale, (r * BodyUnits - Margin) * scale,
                        scale);
    }
    double width = std::max(1.5, size / 360.0);
    cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr.get(), 0.14, 0.11, 0.19, 0.35);
    cairo_set_line_width(cr.get(), width * 2.2);
    // All pieces are in one path stroked at once, so an inner edge traced by both neighbours is
    // not painted twice and darkened. The path is kept for the narrower white line on top.
    cairo_stroke_preserve(cr.get());
    cairo_set_source_rgba(cr.get(), 1, 1, 1, 0.9);
    cairo_set_line_width(cr.get(), width);
    cairo_stroke(cr.get());
    return s;
}

std::string MaskKey(const Sides& sides)
{
    std::string codes = SideCodes(sides);
    std::replace(codes.begin(), codes.end(), ',', '_');
    return "Assets/UI/UISprites/jigsawPieceMask/Masks/mask_" + codes + ".png";
}

std::string ShadowKey(const Sides& sides)
{
    return "Assets/UI/UISprites/jigsawPieceMask/Shadows/" + SideCodes(sides) + ".png";
}

std::string LayoutKey(int columns) { return fmt::format("Assets/PuzzleGenerators/Generator_{0}x{0}.prefab", columns); }

std::string OutlineKey(int pieceCount, bool abTest)
{
    return fmt::format("Assets/UI/UISprites/jigsawPieceMask/{}/PuzzleOutline{}.png",
                       abTest ? "Outlines_ABTest" : "Outlines", pieceCount);
}

void AddPieceJobs(Baker& baker, const PictureList& pictures)
{
    // Masks depend on the shape alone, so boards share them: a shape found in several layouts is
    // drawn once and its keys are stored once.
    std::set<std::string> seen;
    std::vector<Sides> shapes;
    for (int n : ColumnCounts)
        for (auto& s : MakeLayout(n).pieces)
            if (seen.insert(SideCodes(s)).second) shapes.push_back(s);
    baker.Add({"pieces/masks", {}, "1", [shapes] {
                   std::vector<Asset> out;
                   for (auto& s : shapes) {
                       out.push_back({MaskKey(s), "Base", EncodePng(MaskSprite(s))});
                       out.push_back({ShadowKey(s), "Base", EncodePng(ShadowSprite(s))});
                   }
                   return out;
               }});
    for (int n : ColumnCounts) {
        baker.Add({fmt::format("pieces/layout-{}", n), {}, "1", [n] {
                       PieceLayout layout = MakeLayout(n);
                       Surface outline = RenderOutline(layout, 720);
                       std::string png = EncodePng(outline);
                       return std::vector<Asset>{{LayoutKey(n), "Base", LayoutJson(layout)},
                                                 {OutlineKey(n * n, false), "Base", png},
                                                 {OutlineKey(n * n, true), "Base", png}};
                   }});
    }
    // The list may hold no tutorial row, for instance when its source is not installed; then no
    // template job is added. With several, the first is used.
    if (auto tutorial = pictures.WithRole("tutorial"); !tutorial.empty()) {
        PictureRow row = *tutorial.front();
        auto source = pictures.SourceOf(row);
        baker.Add({"pieces/template-" + row.name, {source}, fmt::format("{}", row.focus), [row, source] {
                       Surface picture = ToSurface(LoadSquare(source, row.focus, PictureSize));
                       Surface atlas = RenderAtlas(MakeLayout(6), picture);
                       return std::vector<Asset>{
                           {"Assets/LevelTemplateArt/template-" + row.name + ".png", "Base", EncodePng(atlas)}};
                   }});
    }
}

}  // namespace tess::bake
