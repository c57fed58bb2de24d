// An image on the GPU. Textures are shared (`std::shared_ptr`): sprites, materials and text
// hold them. Overwriting one keeps the object, so everything that draws it shows the change.
// GL calls need the window's context: create, overwrite and destroy on the main thread only.
//
// The storage of a prepared picture let go is kept a moment and filled with the next prepared
// picture of the same size, every smaller copy included, before that texture is handed out: a
// list flung past many pictures of one size then spends no frame allocating and first touching
// the storage of each, the costliest part of an upload on a driver without a GPU of its own.
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/render/Bitmap.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tess {

// A rectangle in texture coordinates, 0..1, origin at the image's top-left (the first row).
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;

    // The sub-rectangle of a `width` x `height` image at pixel `x`, `y` (from the top-left).
    static UvRect FromPixels(int x, int y, int w, int h, int width, int height)
    {
        return {float(x) / float(width), float(y) / float(height), float(x + w) / float(width),
                float(y + h) / float(height)};
    }
    bool operator==(const UvRect&) const = default;
};

enum class TextureFilter { Linear, Nearest };

// Where an image is opaque, block by block: what a drawing may leave out below it. Made from the
// alpha of the image's rows as they come; blocks with a texel short of opaque are not.
class TextureOpacity {
public:
    // For an image of that size; every block opaque until its rows say otherwise.
    TextureOpacity(int width, int height);
    // The alpha of rows `y` to `y + count` (`alpha[i * step]`, a row `stride` bytes on from the one
    // before); rows come in order, each once.
    void AddRows(int y, int count, const uint8_t* alpha, size_t step, size_t stride);
    // Done: null where no block is opaque.
    static std::shared_ptr<const TextureOpacity> Finish(TextureOpacity opacity);
    // Whether every texel within `x0`..`x1`, `y0`..`y1` (texel coordinates from the top-left, the
    // texels the edges touch included) lies in an opaque block.
    bool Opaque(float x0, float y0, float x1, float y1) const;

private:
    int m_width, m_height;
    int m_block;  // texels a side
    int m_columns, m_rows;
    std::vector<uint8_t> m_opaque;  // a block each, row by row
    // Opaque blocks above and left of each corner: in two bytes each where every count fits
    // (fewer than 65,536 opaque blocks), else in four.
    std::vector<uint16_t> m_shortSums;
    std::vector<uint32_t> m_sums;
    int64_t SumAt(int row, int column) const;
};

// Pixels made ready for the GPU away from the main thread: premultiplied, with the smaller
// copies when the texture keeps them. Needs no GL context.
struct TextureImage {
    int width = 0;
    int height = 0;
    // The full size first, then each half of the one before, down to 1 x 1; one level without
    // smaller copies.
    std::vector<std::vector<uint8_t>> levels;
    // Where the picture is opaque (null: nowhere).
    std::shared_ptr<const TextureOpacity> opacity;
    // How many of the picture's larger sizes were left out before the first of `levels` (see
    // `DecodeOptions::largest`): 0 for the picture in full.
    int leftOut = 0;

    size_t Bytes() const;
};

// How a picture decoded on a pool thread reaches the GPU.
struct DecodeOptions {
    // Cancelled: what is not done yet is not done, and the decode ends in a `Cancelled` error.
    CancellationToken token;
    // How far from view the picture is wanted (see `TextureUploads`); none: as near as can be.
    std::function<float()> distance;
    // The most pixels a side the picture is ever drawn at, or 0 for any size: the larger copies
    // that no drawing of at most that size reads are left out, and the copies kept draw every
    // such pixel as the whole picture would.
    int largest = 0;
};

class Texture {
public:
    // Uploads a bitmap. `name` shows in messages and in the drawing statistics. Without
    // `mipmapped` it keeps no smaller copies: for images drawn at about their size, or larger.
    static std::shared_ptr<Texture> Create(const Bitmap& bitmap, std::string name = {}, bool mipmapped = true);
    // Keeps only the bitmap's alpha, in a quarter of the memory: the texture draws and reads back
    // as white of that alpha, for shapes that a colour is given to when they are drawn (masks,
    // shadows). Overwrites and updates keep only the alpha too.
    static std::shared_ptr<Texture> CreateAlpha(const Bitmap& bitmap, std::string name = {}, bool mipmapped = true);
    // The same from the alpha alone, which never needs the four channels in memory.
    static std::shared_ptr<Texture> CreateAlpha(const AlphaBitmap& alpha, std::string name = {}, bool mipmapped = true);
    // Fills the rows from `y` on of an image painted band by band: `band` is as wide as the image,
    // as many rows as are left or fewer, transparent (straight alpha, as a bitmap's).
    using PaintBand = std::function<void(Bitmap& band, int y)>;
    // As `Create` of the bitmap that `paint` fills, painted a band at a time into the texture, so
    // that the whole image is never in memory beside it (a large atlas drawn on the processor).
    static std::shared_ptr<Texture> Paint(int width, int height, const PaintBand& paint, std::string name = {},
                                          bool mipmapped = true);
    // A transparent texture of the given size (a render target's colour, a glyph atlas), its texels
    // in the order the driver draws into fastest (see `gl::PrefersBgraTargets`).
    static std::shared_ptr<Texture> CreateEmpty(int width, int height, std::string name = {});
    // Premultiplies a bitmap and, when `mipmapped`, makes its smaller copies. Safe on any thread.
    static TextureImage Prepare(Bitmap bitmap, bool mipmapped = true);
    // Uploads what `Prepare` made; with smaller copies, the texture keeps them. Fills storage
    // kept from a picture of the same size and levels when there is some.
    static std::shared_ptr<Texture> Create(const TextureImage& image, std::string name = {});
    // A picture whose levels, premultiplied as `Prepare` makes them, are written straight into the
    // texture a band of rows at a time, so that no level is ever whole in memory beside it:
    // `rows(level, y, into)` fills `into`, as wide as the level and a whole number of its rows
    // from row `y` on. `levels` is 1, or the whole chain down to 1 x 1, which the texture keeps.
    // Where it is opaque comes from its full size's rows as they pass. The same texture as
    // `Create` of the whole image.
    using LevelRows = std::function<void(int level, int y, std::span<uint8_t> into)>;
    static std::shared_ptr<Texture> Stream(int width, int height, int levels, const LevelRows& rows,
                                           std::string name = {});
    // Reads, decodes and uploads a file; a missing file is a `FileNotFound` error.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // Decode and prepare on a pool thread, as background work, then upload on the main thread
    // when `TextureUploads` gives the picture its turn. Errors as `Load` and `DecodeImage`.
    static Task<std::shared_ptr<Texture>> LoadAsync(std::string path, DecodeOptions options = {});
    static Task<std::shared_ptr<Texture>> DecodeAsync(std::vector<uint8_t> bytes, std::string name,
                                                      DecodeOptions options = {});

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Replaces the whole image, size included. Users keep their pointer and draw the new pixels.
    void Overwrite(const Bitmap& bitmap);
    // The same for a texture that keeps only the alpha; an `Argument` error for any other.
    void Overwrite(const AlphaBitmap& alpha);
    // The same, painted band by band as `Paint` does.
    void Repaint(int width, int height, const PaintBand& paint);
    // Replaces a part, at pixel `x`, `y` from the top-left; must lie inside the texture.
    void Update(int x, int y, const Bitmap& bitmap);
    // The same from the alpha alone, for a texture that keeps only the alpha (an `Argument` error
    // for any other): a quarter of the bytes of a bitmap of the part.
    void Update(int x, int y, const AlphaBitmap& alpha);

    // The pixels as they are on the GPU (straight alpha, rows top first): what was uploaded, or
    // what an off-screen pass drew.
    Bitmap ReadPixels() const;
    // Those of its `count` rows from `y` on (from the top), which must lie inside it.
    Bitmap ReadPixels(int y, int count) const;
    // Their alpha alone.
    AlphaBitmap ReadAlpha() const;

    void SetFilter(TextureFilter filter);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    glm::ivec2 Size() const { return {m_width, m_height}; }
    const std::string& Name() const { return m_name; }
    bool Mipmapped() const { return m_mipmapped; }
    // How many of its picture's larger sizes it was made without (see `DecodeOptions::largest`):
    // 0 when it holds the picture in full, which no other copy draws sharper at any size.
    int LevelsLeftOut() const { return m_leftOut; }
    // Keeps one channel, its alpha (see `CreateAlpha`).
    bool AlphaOnly() const { return m_alphaOnly; }
    // The GL texture name; for the renderer and render targets.
    unsigned Handle() const { return m_handle; }

    // Counts overwrites of any texture, so the frame loop can tell that a still scene must
    // draw again.
    static uint64_t ChangeCount();
    // Milliseconds spent inside the GL calls that fill textures with pixels, since the start; a
    // benchmark takes it from a frame's time to give the frame's time outside GL.
    static double FillGlMs();
    // Called by the frame loop after each frame: lets go of kept storage that waited too long.
    static void EndOfFrame();
    // Lets go of all kept storage now; the window calls it while its context is still there.
    static void ReleaseKeptStorage();
    // Changes at every upload, overwrite and update of this texture: what it shows is the same
    // while this is.
    uint64_t Version() const { return m_version; }
    // Whether drawing the part `uv` of it, at `texelsPerPixel` texels to a pixel of the screen or
    // fewer, reads only opaque texels, its smaller copies' and the filter's neighbours included: so
    // that what lies under a quad drawn with it cannot show. False where that is not known (a
    // texture drawn into, or updated in part).
    bool Opaque(const UvRect& uv, float texelsPerPixel) const;

private:
    // A new GL texture, or `handle` when storage is reused.
    explicit Texture(std::string name, unsigned handle = 0);
    void Upload(const Bitmap& bitmap);
    // A `width` x `height` image whose rows come a band at a time: `rows(y, count)` gives those
    // rows' straight pixels.
    void Upload(int width, int height, int bandRows,
                const std::function<std::span<const uint8_t>(int y, int count)>& rows);
    void UploadPainted(int width, int height, const PaintBand& paint);
    void Upload(const AlphaBitmap& alpha);
    // Into the storage there is when `reuse`, else into new storage.
    void Upload(const TextureImage& image, bool reuse);
    void Uploaded(int width, int height);
    // An `Argument` error unless a `width` x `height` part at `x`, `y` lies inside the texture.
    void CheckPart(int x, int y, int width, int height) const;
    // Fills that part with its rows of pixels, in the texture's own channels.
    void UpdatePart(int x, int y, int width, int height, const uint8_t* pixels);
    // Sets the filters; before the first pixels go up too: a driver sizes a texture's storage by
    // them, and one told of the smaller copies only afterwards makes the storage again with room
    // for them and copies the picture over, holding both meanwhile.
    void ApplyFilter();

    // Uploaded images keep smaller copies, so art shown below its size stays smooth; surfaces
    // that are drawn into (render targets) have none.
    bool m_mipmapped = false;
    bool m_alphaOnly = false;
    // Its texels are kept blue, green, red, alpha (a surface drawn into, see `CreateEmpty`).
    bool m_bgra = false;
    // Its storage is kept for the next picture of its size when it goes (prepared pictures).
    bool m_keepsStorage = false;
    int m_levels = 1;
    int m_leftOut = 0;
    TextureFilter m_filter = TextureFilter::Linear;
    unsigned m_handle = 0;
    // The GL context the name belongs to: another one current at the end keeps its own names.
    void* m_context = nullptr;
    uint64_t m_version = 0;
    std::shared_ptr<const TextureOpacity> m_opacity;
    int m_width = 0;
    int m_height = 0;
    std::string m_name;
};

}  // namespace tess
