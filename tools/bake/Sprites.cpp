/*
 * Reads the tab-separated sprite list, checks every row and gives the baker one job a folder; each
 * job draws its rows with librsvg, stores each as a PNG and, unless the folder is exempt, joins
 * them in an atlas. AddSpriteJobs checks the whole list first, so a bad row stops it before any
 * job is added, and the jobs work on copies of the rows. A symbol source goes from the glyph map
 * through SymbolSvg to RenderSvg, a file source to RenderSvg directly. The glyph map is shared: it
 * is filled on first use and only read afterwards.
 */
#include "bake/Sprites.h"

#include "bake/Hash.h"
#include "engine/core/Error.h"
#include "engine/core/Json.h"
#include "engine/render/Bitmap.h"
#include "engine/render/TextureFile.h"
#include "framework/resource/PackageKeys.h"

#include <algorithm>
#include <librsvg/rsvg.h>
#include <map>
#include <mutex>

namespace tess::bake {

namespace fs = std::filesystem;

namespace {

const fs::path SymbolFont = "/usr/share/fonts/svg/materialdesignicons-webfont/materialdesignicons-webfont.svg";

// Glyph outlines by name, read once from the font's SVG form (y upward, 512 units an em, ascent 448).
const std::map<std::string, std::string, std::less<>>& Glyphs()
{
    static std::map<std::string, std::string, std::less<>> glyphs;
    static std::once_flag once;
    // Filled under call_once, so several threads may ask for the map at the same time. Should
    // ReadFile throw, the flag stays unset and the next caller tries again.
    std::call_once(once, [] {
        std::error_code ec;
        // Without the font the map stays empty, and each symbol is then reported as unknown where
        // it is asked for.
        if (!fs::is_regular_file(SymbolFont, ec)) return;
        std::string text = ReadFile(SymbolFont);
        size_t pos = 0;
        while ((pos = text.find("<glyph ", pos)) != std::string::npos) {
            size_t end = text.find("/>", pos);
            if (end == std::string::npos) break;
            std::string_view tag(text.data() + pos, end - pos);
            pos = end;
            auto attr = [&](std::string_view name) -> std::string {
                std::string key = std::string(name) + "=\"";
                size_t a = tag.find(key);
                if (a == std::string_view::npos) return {};
                a += key.size();
                return std::string(tag.substr(a, tag.find('"', a) - a));
            };
            std::string name = attr("glyph-name"), d = attr("d");
            // Glyphs without a name or an outline are passed over, and emplace keeps the first
            // outline of a repeated name.
            if (!name.empty() && !d.empty()) glyphs.emplace(name, d);
        }
    });
    return glyphs;
}

// Folders whose sprites a screen shows one at a time (the play screen's backgrounds): each stays a
// picture of its own instead of joining a sheet, so the screen holds only the one it shows.
constexpr std::string_view kUnpackedFolders[] = {"backgrounds"};

struct SpriteRow {
    std::string folder, name, source, colour;
    int size = 0;
    // 1-based line in the list, kept so that an error raised while the job draws still points at
    // its row.
    int line = 0;
    int border = 0;  // pixels kept unstretched on each side when the sprite is sliced
};

// Keeps empty cells so that later columns stay in place; a line without tabs gives one cell.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

struct Packed {
    std::string name;
    Surface surface;
    // Top-left pixel in the atlas, set by PackAtlas.
    int x = 0, y = 0;
    int border = 0;
};

// Shelf packing, tallest first, on shelves as wide as needed up to 2048; the atlas is as wide as its
// widest shelf and as high as its shelves.
std::vector<Asset> PackAtlas(const std::string& folder, std::vector<Packed>& sprites)
{
    // Clear pixels between neighbours and along the atlas edges, so that filtered sampling at a
    // sprite's rim does not pick up the next one.
    constexpr int Pad = 2;
    // The name breaks ties in height. Names are unique within a folder, so the same rows give the
    // same layout whatever their order in the list.
    std::sort(sprites.begin(), sprites.end(), [](const Packed& a, const Packed& b) {
        int ha = cairo_image_surface_get_height(a.surface.get()), hb = cairo_image_surface_get_height(b.surface.get());
        return ha != hb ? ha > hb : a.name < b.name;
    });
    int width = 256;
    // The widest sprite with its padding must fit on a shelf of its own; the wrap below relies on
    // that.
    for (auto& s : sprites) width = std::max(width, cairo_image_surface_get_width(s.surface.get()) + 2 * Pad);
    int area = 0;
    // The padded area with 30% to spare picks the shelf width. A hundred 64x64 sprites take 66 *
    // 66 * 100 = 435600, times 1.3 is 566280; 512 squared is too small, so the width becomes 1024.
    for (auto& s : sprites)
        area += (cairo_image_surface_get_width(s.surface.get()) + Pad) *
                (cairo_image_surface_get_height(s.surface.get()) + Pad);
    while (width < 2048 && width * width < area * 1.3) width *= 2;
    int x = Pad, y = Pad, shelf = 0, used = 0;
    for (auto& s : sprites) {
        int w = cairo_image_surface_get_width(s.surface.get()), h = cairo_image_surface_get_height(s.surface.get());
        // With those hundred sprites, 15 fit on a shelf (x ends at 2 + 15 * 66 = 992) and 7
        // shelves are needed, so the atlas comes out 992 wide and 2 + 6 * 66 + 64 + 2 = 464 high.
        if (x + w + Pad > width) {
            x = Pad;
            y += shelf + Pad;
            shelf = 0;
        }
        s.x = x;
        s.y = y;
        x += w + Pad;
        used = std::max(used, x);
        shelf = std::max(shelf, h);
    }
    // No wider than its sprites reach: every pixel of an atlas is memory once it is loaded.
    width = used;
    int height = y + shelf + Pad;
    Surface atlas = NewSurface(width, height);
    Cairo cr = NewCairo(atlas);
    Json rects = Json::Object();
    // Drawn and listed by name, not by height. The pointers refer into `sprites`, which must not
    // be resized or sorted again from here on.
    std::vector<const Packed*> byName;
    for (auto& s : sprites) byName.push_back(&s);
    std::sort(byName.begin(), byName.end(), [](auto* a, auto* b) { return a->name < b->name; });
    for (auto* s : byName) {
        cairo_set_source_surface(cr.get(), s->surface.get(), s->x, s->y);
        cairo_paint(cr.get());
        // Four numbers (x, y, width, height) for a plain sprite, eight for a sliced one; a reader
        // tells them apart by the length.
        Json r = Json::Array();
        for (int v : {s->x, s->y, cairo_image_surface_get_width(s->surface.get()),
                      cairo_image_surface_get_height(s->surface.get())})
            r.Push(v);
        // Left, bottom, right, top.
        if (s->border > 0)
            for (int i = 0; i < 4; ++i) r.Push(s->border);
        rects[s->name] = std::move(r);
    }
    Json index = Json::Object();
    index["width"] = width;
    index["height"] = height;
    index["sprites"] = std::move(rects);
    // The packed texture is made by decoding this PNG again, so both assets come from the same
    // bytes.
    std::string png = EncodePng(atlas);
    // The atlas as the game uploads it, its smaller copies made, for the game to read at once.
    auto packed = EncodeTextureFile(
        Texture::Prepare(DecodeImage(std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()), folder)));
    std::string key = std::string(PackageKeys::Atlases) + folder;
    return {{key + ".png", "Base", std::move(png)},
            {key + ".json", "Base", index.Dump(1) + "\n"},
            {key + std::string(PackageKeys::PackedTexture), "Base", std::string(packed.begin(), packed.end())}};
}

}  // namespace

// Font outlines have y upward from the baseline, SVG has it downward: the flip and the shift by
// 448 bring y = 448 to the top edge (0) and y = -64 to the bottom edge (512).
std::string SymbolSvg(std::string_view name, std::string_view colour)
{
    auto& glyphs = Glyphs();
    auto it = glyphs.find(name);
    if (it == glyphs.end())
        Throw(ErrorKind::Format, "SymbolSvg", fmt::format("no symbol \"{}\" in the icon font", name));
    return fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\"><path fill=\"{}\" "
                       "transform=\"translate(0,448) scale(1,-1)\" d=\"{}\"/></svg>",
                       colour, it->second);
}

Surface RenderSvg(std::string_view svg, int size, std::string_view origin)
{
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    // The message is copied before the GError is freed, and a default stands in when librsvg gave
    // none.
    if (!handle) {
        std::string why = error ? error->message : "cannot read the SVG";
        if (error) g_error_free(error);
        Throw(ErrorKind::Format, std::string(origin), why);
    }
    gdouble w = 0, h = 0;
    // An SVG without a usable pixel size falls back to its viewBox, and without that to a square.
    // Just the ratio of w to h matters from here on.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0) {
        RsvgRectangle viewBox{};
        gboolean hasViewBox = false;
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        w = hasViewBox ? viewBox.width : 1;
        h = hasViewBox ? viewBox.height : 1;
    }
    double scale = size / std::max(w, h);
    // A 200x100 drawing at size 64 gets scale 0.32 and becomes 64x32. A very thin one, such as
    // 1000x3, would round to a height of 0, so each side is at least one pixel.
    int pw = std::max(1, int(std::lround(w * scale))), ph = std::max(1, int(std::lround(h * scale)));
    Surface s = NewSurface(pw, ph);
    Cairo cr = NewCairo(s);
    RsvgRectangle viewport{0, 0, double(pw), double(ph)};
    bool ok = rsvg_handle_render_document(handle, cr.get(), &viewport, &error);
    // Released before the result is looked at, so the failure path does not leak the handle.
    g_object_unref(handle);
    if (!ok) {
        std::string why = error ? error->message : "cannot draw the SVG";
        if (error) g_error_free(error);
        Throw(ErrorKind::Format, std::string(origin), why);
    }
    return s;
}

Surface RenderSvgFile(const fs::path& path, int size)
{
    return RenderSvg(ReadFile(path), size, path.filename().string());
}

std::string SpriteKey(std::string_view folder, std::string_view name)
{
    return fmt::format("Assets/UI/UISprites/{}/{}.png", folder, name);
}

std::set<std::string> AddSpriteJobs(Baker& baker, const fs::path& listPath)
{
    const fs::path content = listPath.parent_path();
    std::string file = listPath.filename().string();
    std::map<std::string, std::vector<SpriteRow>> folders;
    std::set<std::string> keys;
    int lineNumber = 0;
    std::string text = ReadFile(listPath);
    size_t pos = 0;
    // Blank lines and comments are counted too, so that the numbers in errors match an editor's.
    // The last line may lack its line break.
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            Throw(ErrorKind::Format, fmt::format("{}:{}", file, lineNumber), why);
        };
        auto cells = SplitTabs(line);
        if (cells.size() < 4 || cells.size() > 6)
            fail("expected folder, name, source, size, an optional colour and an optional slice border");
        // Filled in the order of SpriteRow's fields, so the two must change together. An empty
        // fifth cell keeps the default colour, which lets a row give a border without a colour.
        SpriteRow row{cells[0], cells[1],  cells[2], cells.size() > 4 && !cells[4].empty() ? cells[4] : "#3A2F49",
                      0,        lineNumber};
        try {
            row.size = std::stoi(cells[3]);
        } catch (const std::exception&) {
            fail(fmt::format("size \"{}\" is not a number", cells[3]));
        }
        if (row.size < 4 || row.size > 2048) fail("size is outside 4..2048");
        if (cells.size() > 5) {
            try {
                row.border = std::stoi(cells[5]);
            } catch (const std::exception&) {
                fail(fmt::format("border \"{}\" is not a number", cells[5]));
            }
            // Something must remain to stretch between the two borders: at size 96 the largest
            // border is 47.
            if (row.border < 0 || 2 * row.border >= row.size) fail("border must be below half the size");
        }
        // The folder is one path segment, because it becomes a segment of the sprite keys and the
        // file name of the atlas.
        if (!VersionList::IsSafeRelativePath(row.folder) || row.folder.find('/') != std::string::npos)
            fail("bad folder");
        if (row.name.empty() || row.name.find_first_of("/\\ ") != std::string::npos) fail("bad name");
        if (row.source.rfind("symbol:", 0) == 0) {
            // Looked up here already, so that an unknown symbol is reported with its line before
            // any job runs.
            if (!Glyphs().count(row.source.substr(7)))
                fail(fmt::format("no symbol \"{}\" in the icon font", row.source.substr(7)));
        } else {
            std::error_code ec;
            if (!VersionList::IsSafeRelativePath(row.source) || !fs::is_regular_file(content / row.source, ec))
                fail(fmt::format("no SVG file \"{}\"", row.source));
        }
        // The key joins folder and name, so the same name may appear in two folders but not twice
        // in one.
        if (!keys.insert(SpriteKey(row.folder, row.name)).second)
            fail(fmt::format("sprite \"{}\" is listed twice", row.name));
        folders[row.folder].push_back(row);
    }

    for (auto& [folder, rows] : folders) {
        std::vector<fs::path> inputs{listPath};
        std::string params;
        // The inputs name the files this job reads, and the parameters spell out each row, its
        // line number included.
        for (auto& r : rows) {
            if (r.source.rfind("symbol:", 0) != 0) inputs.push_back(content / r.source);
            params += fmt::format("{} {} {} {} {} {};", r.name, r.source, r.size, r.colour, r.line, r.border);
        }
        if (std::any_of(rows.begin(), rows.end(), [](auto& r) { return r.source.rfind("symbol:", 0) == 0; }))
            inputs.push_back(SymbolFont);
        // Everything is captured by value: `folders` is gone once this function returns, while the
        // job still needs its rows.
        baker.Add({"sprites/" + folder, inputs, params, [folder, rows, content, file] {
                       std::vector<Asset> out;
                       std::vector<Packed> packed;
                       for (auto& r : rows) {
                           std::string origin = fmt::format("{}:{}", file, r.line);
                           // The colour column applies to symbols alone; an SVG file is drawn in
                           // its own colours.
                           Surface s = r.source.rfind("symbol:", 0) == 0
                                           ? RenderSvg(SymbolSvg(r.source.substr(7), r.colour), r.size, origin)
                                           : RenderSvg(ReadFile(content / r.source), r.size, origin);
                           // Encoded before the surface is moved into `packed`, which leaves `s`
                           // empty.
                           out.push_back({SpriteKey(folder, r.name), "Base", EncodePng(s)});
                           packed.push_back({r.name, std::move(s), 0, 0, r.border});
                       }
                       if (std::find(std::begin(kUnpackedFolders), std::end(kUnpackedFolders), folder) ==
                           std::end(kUnpackedFolders))
                           for (auto& a : PackAtlas(folder, packed)) out.push_back(std::move(a));
                       return out;
                   }});
    }
    return keys;
}

}  // namespace tess::bake
