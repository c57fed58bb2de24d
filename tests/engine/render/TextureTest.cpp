#include "RenderFixture.h"

#include "engine/core/Error.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/render/TextureCensus.h"
#include "engine/render/TextureFile.h"
#include "support/TestFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace tess;
using namespace tess::test;

namespace {

// A file in the temporary folder, removed again when it goes out of scope.
struct ScratchFile {
    std::string path;
    explicit ScratchFile(std::string p) : path(std::move(p)) {}
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile() { std::remove(path.c_str()); }
    operator const std::string&() const { return path; }
};

ScratchFile WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    // The temporary folder is shared with every test process on the machine.
    std::string path = TestFolder(name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return ScratchFile(path);
}

// Runs frames until the task is done: the pool's work is finished after each frame, and lands on
// the main thread through posted work in the next.
template <class T> void Finish(Task<T>& task)
{
    for (int i = 0; i < 500 && !task.IsDone(); ++i) {
        Scheduler::Main().RunFrame();
        WaitForPoolThreads(std::chrono::seconds(60));
    }
    ASSERT_TRUE(task.IsDone());
}

template <class T> Task<> Store(Task<T> task, T* out, std::string* error)
{
    try {
        *out = co_await task;
    } catch (const Error& e) {
        *error = e.what();
    }
}

}  // namespace

TEST(BitmapTest, PngRoundTripsAndImagesDecodeByContent)
{
    Bitmap b = Solid(3, 2, {10, 20, 30, 40});
    std::memcpy(b.At(2, 1), "\xff\x00\x80\xff", 4);
    // A PNG under a misleading name still decodes: the bytes decide.
    ScratchFile path = WriteFile("picture.jpg", EncodePng(b));
    Bitmap back = LoadImage(path);
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, b.pixels);
}

// A photograph has no alpha of its own: its pixels decode opaque, in its colours.
TEST(BitmapTest, AJpegDecodesOpaque)
{
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(rgb, nullptr);
    SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 200, 100, 50));
    std::vector<uint8_t> jpeg(64 * 1024);
    SDL_RWops* out = SDL_RWFromMem(jpeg.data(), int(jpeg.size()));
    ASSERT_EQ(IMG_SaveJPG_RW(rgb, out, 0, 100), 0) << IMG_GetError();
    jpeg.resize(size_t(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(rgb);
    Bitmap b = DecodeImage(jpeg, "solid.jpg");
    ASSERT_EQ(b.width, 16);
    ASSERT_EQ(b.height, 8);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const uint8_t* p = b.At(x, y);
            EXPECT_EQ(p[3], 255) << x << "," << y;
            EXPECT_TRUE(std::abs(p[0] - 200) <= 3 && std::abs(p[1] - 100) <= 3 && std::abs(p[2] - 50) <= 3)
                << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        }
}

// A JPEG decodes to the pixels the general decoder gives it, whole or cut short: a detailed picture
// of odd size (its colour stored at half resolution), and the same with its last part missing.
TEST(BitmapTest, AJpegDecodesAsTheGeneralDecoderReadsIt)
{
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 61, 37, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(rgb, nullptr);
    uint32_t seed = 12345;
    for (int y = 0; y < rgb->h; ++y)
        for (int x = 0; x < rgb->w * 3; ++x) {
            seed = seed * 1664525u + 1013904223u;
            static_cast<uint8_t*>(rgb->pixels)[y * rgb->pitch + x] = uint8_t((x * 4 + y * 3) ^ (seed >> 28));
        }
    std::vector<uint8_t> jpeg(256 * 1024);
    SDL_RWops* out = SDL_RWFromMem(jpeg.data(), int(jpeg.size()));
    ASSERT_EQ(IMG_SaveJPG_RW(rgb, out, 0, 85), 0) << IMG_GetError();
    jpeg.resize(size_t(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(rgb);
    std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() * 2 / 3));
    for (const auto* bytes : {&jpeg, &cut}) {
        SDL_Surface* general = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1);
        ASSERT_NE(general, nullptr) << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(general, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(general);
        Bitmap b = DecodeImage(*bytes, "detail.jpg");
        ASSERT_EQ(b.width, rgba->w);
        ASSERT_EQ(b.height, rgba->h);
        int differing = 0;
        for (int y = 0; y < b.height; ++y)
            differing += std::memcmp(b.At(0, y), static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                                     size_t(b.width) * 4) != 0;
        SDL_FreeSurface(rgba);
        EXPECT_EQ(differing, 0) << (bytes == &cut ? "cut short" : "whole") << ": rows differ";
    }
}

TEST(BitmapTest, MissingAndMalformedImagesAreClearErrors)
{
    struct Case {
        const char* what;
        std::function<void()> run;
        ErrorKind kind;
    } cases[] = {
        {"missing file", [] { LoadImage(TestFolder("nope.png").string()); }, ErrorKind::FileNotFound},
        {"not an image", [] { LoadImage(WriteFile("text.png", {'h', 'e', 'l', 'l', 'o'})); }, ErrorKind::Format},
        {"empty bytes", [] { DecodeImage({}, "nothing"); }, ErrorKind::Format},
        {"empty bitmap", [] { EncodePng(Bitmap()); }, ErrorKind::Argument},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.what << ": " << e.what();
        }
    }
    try {
        LoadImage("/no/such/dir/piece.png");
    } catch (const Error& e) {
        EXPECT_NE(e.Message().find("piece.png"), std::string::npos) << "the message names the file";
    }
}

TEST_F(RenderTest, ImagesDecodeOffTheMainThreadAndUploadOnIt)
{
    ScratchFile path = WriteFile("async.png", EncodePng(Solid(5, 7, {0, 255, 0, 255})));
    std::shared_ptr<Texture> texture;
    std::string error;
    Task<> load = Store(Texture::LoadAsync(path), &texture, &error);
    Finish(load);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->Size(), glm::ivec2(5, 7));
    Bitmap out = Draw([&](Renderer& r) { r.DrawRect(texture.get(), {0, 0, 64, 64}); });
    EXPECT_TRUE(Near(At(out, 32, 32), {0, 255, 0, 255}));

    // Half-transparent pixels are made ready off the main thread and read back as they were.
    ScratchFile glass = WriteFile("glass.png", EncodePng(Solid(4, 4, {200, 100, 40, 128})));
    std::shared_ptr<Texture> translucent;
    Task<> loadGlass = Store(Texture::LoadAsync(glass), &translucent, &error);
    Finish(loadGlass);
    ASSERT_TRUE(translucent) << error;
    Bitmap back = translucent->ReadPixels();
    EXPECT_TRUE(Near(PixelAt(back, 2, 2), {200, 100, 40, 128}));

    std::shared_ptr<Texture> missing;
    Task<> fail = Store(Texture::LoadAsync(TestFolder("absent.png").string()), &missing, &error);
    Finish(fail);
    EXPECT_FALSE(missing);
    EXPECT_NE(error.find("FileNotFound"), std::string::npos) << error;
}

// A picture prepared on a pool thread shows the same as one uploaded whole, and keeps smaller
// copies: drawn at an eighth of its size, fine stripes blend instead of picking one colour.
TEST_F(RenderTest, PicturesPreparedAwayFromTheMainThreadShowAsUploadedAndBlendWhenSmall)
{
    Bitmap stripes(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            glm::u8vec4 c = x % 2 ? glm::u8vec4{255, 0, 0, 255} : glm::u8vec4{0, 0, 255, 128};
            std::memcpy(stripes.At(x, y), &c[0], 4);
        }
    TextureImage image = Texture::Prepare(stripes);
    ASSERT_EQ(image.levels.size(), 7u);  // 64 down to 1
    EXPECT_EQ(image.levels[6].size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(image.levels[0].begin(), image.levels[0].begin() + 8),
              (std::vector<uint8_t>{0, 0, 128, 128, 255, 0, 0, 255}))
        << "premultiplied, opaque pixels as they were";
    EXPECT_EQ(std::vector<uint8_t>(image.levels[1].begin(), image.levels[1].begin() + 4),
              (std::vector<uint8_t>{128, 0, 64, 192}))
        << "each smaller pixel the rounded mean of the four it covers";
    // An odd side is sampled at each smaller pixel's centre, as the GPU makes its copies: the one
    // pixel of 3 x 2 halved is the mean of the middle column.
    Bitmap odd(3, 2);
    for (int i = 0; i < 6; ++i) {
        glm::u8vec4 c{uint8_t(i * 40), uint8_t(250 - i * 40), uint8_t(i), 255};
        std::memcpy(odd.At(i % 3, i / 3), &c[0], 4);
    }
    TextureImage small = Texture::Prepare(odd);
    ASSERT_EQ(small.levels.size(), 2u);  // 3 x 2, then 1 x 1
    EXPECT_EQ(small.levels[1], (std::vector<uint8_t>{100, 150, 3, 255}));
    auto prepared = Texture::Create(image, "prepared");
    EXPECT_EQ(prepared->ReadPixels().pixels, Texture::Create(stripes, "whole")->ReadPixels().pixels);

    Bitmap out = Draw([&](Renderer& r) { r.DrawRect(prepared.get(), {0, 0, 8, 8}); });
    // The mean of the two stripes, premultiplied: red 128, blue 64, alpha 192.
    EXPECT_TRUE(Near(At(out, 4, 4), {170, 0, 85, 192}, 6));
    EXPECT_EQ(Texture::Prepare(stripes, false).levels.size(), 1u);

    // Of a picture with odd sides, drawn small, the copies show what the driver's own show.
    Bitmap bars(45, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 45; ++x) {
            glm::u8vec4 c = (x / 3 + y / 5) % 2 ? glm::u8vec4{255, 0, 0, 255} : glm::u8vec4{0, 0, 255, 255};
            std::memcpy(bars.At(x, y), &c[0], 4);
        }
    auto ours = Texture::Create(Texture::Prepare(bars), "ours"), drivers = Texture::Create(bars, "driver's");
    Bitmap a = Draw([&](Renderer& r) { r.DrawRect(ours.get(), {0, 0, 11, 6}); });
    Bitmap b = Draw([&](Renderer& r) { r.DrawRect(drivers.get(), {0, 0, 11, 6}); });
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 11; ++x) EXPECT_TRUE(Near(At(a, x, y), At(b, x, y), 6)) << x << "," << y;
}

// A picture decoded for a largest size keeps only the copies a drawing of that size reads, and
// draws every such size pixel for pixel as the whole picture does; a side that would not halve
// exactly keeps its size.
TEST_F(RenderTest, APictureDecodedForItsLargestSizeDrawsAsTheWholePicture)
{
    Bitmap picture(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            uint8_t alpha = x > 100 && y < 20 ? 90 : 255;
            glm::u8vec4 c{uint8_t(x * 37 + y * 11), uint8_t(x * y), uint8_t(255 - y * 3), alpha};
            std::memcpy(picture.At(x, y), &c[0], 4);
        }
    std::vector<uint8_t> png = EncodePng(picture);
    auto decode = [&](const std::string& name, int largest, const std::vector<uint8_t>& bytes) {
        std::shared_ptr<Texture> texture;
        std::string error;
        Task<> load = Store(Texture::DecodeAsync(bytes, name, {{}, {}, largest}), &texture, &error);
        Finish(load);
        EXPECT_TRUE(texture) << error;
        return texture;
    };
    auto whole = decode("whole", 0, png);
    auto half = decode("half", 64, png);
    ASSERT_TRUE(whole && half);
    EXPECT_EQ(whole->Size(), glm::ivec2(128, 128));
    EXPECT_EQ(half->Size(), glm::ivec2(64, 64));
    EXPECT_EQ(decode("larger", 65, png)->Size(), glm::ivec2(128, 128));
    EXPECT_EQ(decode("quarter", 32, png)->Size(), glm::ivec2(32, 32));
    // Each says how many sizes it was made without: the whole picture none.
    EXPECT_EQ(whole->LevelsLeftOut(), 0);
    EXPECT_EQ(half->LevelsLeftOut(), 1);
    EXPECT_EQ(decode("quarter", 32, png)->LevelsLeftOut(), 2);
    for (Rect place : {Rect{0, 0, 64, 64}, Rect{0, 0, 50, 50}, Rect{3.3f, 1.6f, 41, 41}, Rect{0, 0, 17, 17}}) {
        Bitmap a = Draw([&](Renderer& r) { r.DrawRect(whole.get(), place); });
        Bitmap b = Draw([&](Renderer& r) { r.DrawRect(half.get(), place); });
        EXPECT_EQ(a.pixels, b.pixels) << place.width << " pixels a side";
    }
    // It knows where it is opaque as the whole picture does: the translucent corner is not.
    EXPECT_TRUE(half->Opaque({0, 0, 0.5f, 0.5f}, 1));
    EXPECT_FALSE(half->Opaque({0.75f, 0, 1, 0.2f}, 1));

    Bitmap odd(90, 60);
    std::fill(odd.pixels.begin(), odd.pixels.end(), uint8_t(255));
    EXPECT_EQ(decode("odd", 10, EncodePng(odd))->Size(), glm::ivec2(45, 30));
}

// A prepared picture whose smaller copies are not all there, or not of their sizes, is refused
// rather than drawn black or read past its end.
TEST_F(RenderTest, APreparedPictureWithoutAllItsSmallerCopiesIsRefused)
{
    const TextureImage whole = Texture::Prepare(Solid(8, 4, {255, 0, 0, 255}));  // 8x4 down to 1x1
    ASSERT_EQ(whole.levels.size(), 4u);
    struct Case {
        const char* what;
        std::function<void(TextureImage&)> damage;
    } cases[] = {
        {"the last copy missing", [](TextureImage& i) { i.levels.pop_back(); }},
        {"a copy too small", [](TextureImage& i) { i.levels[2].resize(4); }},
        {"one copy too many", [](TextureImage& i) { i.levels.push_back(i.levels.back()); }},
    };
    for (const Case& c : cases) {
        TextureImage image = whole;
        c.damage(image);
        try {
            Texture::Create(image, "damaged");
            ADD_FAILURE() << c.what << " was taken";
        } catch (const Error& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Argument) << c.what;
        }
    }
    EXPECT_TRUE(Texture::Create(whole, "whole")->Mipmapped());
    EXPECT_FALSE(Texture::Create(Texture::Prepare(Solid(8, 4, {255, 0, 0, 255}), false), "flat")->Mipmapped());
}

// The storage of a picture let go is filled with the next picture of its size and levels: that
// one shows only itself, whole and drawn small (from its smaller copies), and a picture of another
// size or without smaller copies gets storage of its own.
TEST_F(RenderTest, StorageOfAPictureLetGoShowsOnlyTheNextPictureOfItsSize)
{
    auto picture = [](glm::u8vec4 colour, int w, int h, bool mipmapped = true) {
        return Texture::Create(Texture::Prepare(Solid(w, h, colour), mipmapped), "picture");
    };
    auto red = picture({255, 0, 0, 255}, 64, 64);
    Draw([&](Renderer& r) { r.DrawRect(red.get(), {0, 0, 4, 4}); });  // its smaller copies in use
    unsigned kept = red->Handle();
    red.reset();

    auto narrow = picture({0, 255, 0, 255}, 32, 64);
    auto flat = picture({0, 255, 0, 255}, 64, 64, false);
    EXPECT_NE(narrow->Handle(), kept);
    EXPECT_NE(flat->Handle(), kept);
    auto blue = picture({0, 0, 255, 255}, 64, 64);
    ASSERT_EQ(blue->Handle(), kept) << "the storage let go is filled again";
    EXPECT_TRUE(Near(PixelAt(blue->ReadPixels(), 40, 40), {0, 0, 255, 255}));
    Bitmap out = Draw([&](Renderer& r) {
        r.DrawRect(blue.get(), {0, 0, 4, 4});
        r.DrawRect(blue.get(), {16, 16, 1, 1});
    });
    EXPECT_TRUE(Near(At(out, 2, 2), {0, 0, 255, 255})) << "a smaller copy shows the old picture";
    EXPECT_TRUE(Near(At(out, 16, 16), {0, 0, 255, 255})) << "the smallest copy shows the old picture";
}

TEST_F(RenderTest, AnAlphaOnlyTextureKeepsTheShapeAloneAndDrawsInTheColourGiven)
{
    // Colour in the bitmap is dropped: the texture is white of the bitmap's alpha.
    Bitmap shape = Solid(8, 8, {30, 60, 90, 0});
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x) std::memcpy(shape.At(x, y), y < 4 ? "\x10\x20\x30\xff" : "\x80\x40\x20\x80", 4);
    auto texture = Texture::CreateAlpha(shape, "shape");
    EXPECT_TRUE(texture->AlphaOnly());
    Bitmap back = texture->ReadPixels();
    EXPECT_TRUE(Near(PixelAt(back, 1, 1), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(back, 6, 1), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(PixelAt(back, 6, 6), {255, 255, 255, 128}));

    // Drawn in a colour, over black: the colour where the shape is opaque, half of it where half.
    texture->SetFilter(TextureFilter::Nearest);
    Bitmap out =
        Draw([&](Renderer& r) { r.DrawRect(texture.get(), {0, 0, 64, 64}, {}, {0.2f, 0.4f, 0.8f, 1}); }, {0, 0, 0, 1});
    EXPECT_TRUE(Near(At(out, 8, 56), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(out, 56, 56), {51, 102, 204, 255}));
    EXPECT_TRUE(Near(At(out, 56, 8), {26, 51, 102, 255}));

    // An update keeps only the alpha too, and only where it lands.
    texture->Update(0, 0, Solid(2, 2, {0, 0, 0, 200}));
    back = texture->ReadPixels();
    EXPECT_TRUE(Near(PixelAt(back, 0, 0), {255, 255, 255, 200}));
    EXPECT_TRUE(Near(PixelAt(back, 2, 2), {0, 0, 0, 0}));

    // It counts a quarter of a colour texture of its size, smaller copies and all.
    auto colour = Texture::Create(shape, "colour");
    int64_t alphaBytes = 0, colourBytes = 0;
    for (const TextureCount& t : LiveTextures()) {
        if (t.name == "shape") alphaBytes = t.bytes;
        if (t.name == "colour") colourBytes = t.bytes;
    }
    EXPECT_GT(alphaBytes, 0);
    EXPECT_EQ(alphaBytes * 4, colourBytes);
}

// Made and overwritten from the alpha alone, it is the texture made from a bitmap of that alpha;
// only a texture that keeps the alpha alone takes it.
TEST_F(RenderTest, AnAlphaOnlyTextureIsMadeAndOverwrittenFromTheAlphaAlone)
{
    AlphaBitmap shape(8, 4);
    for (int x = 4; x < 8; ++x) shape.At(x, 1) = 128;
    auto texture = Texture::CreateAlpha(shape, "plane");
    EXPECT_TRUE(texture->AlphaOnly());
    EXPECT_EQ(texture->Size(), glm::ivec2(8, 4));
    Bitmap back = texture->ReadPixels();
    EXPECT_TRUE(Near(PixelAt(back, 1, 1), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(back, 6, 1), {255, 255, 255, 128}));
    EXPECT_EQ(texture->ReadAlpha().alpha, shape.alpha);

    AlphaBitmap larger(16, 16);
    larger.At(15, 15) = 255;
    texture->Overwrite(larger);
    EXPECT_EQ(texture->Size(), glm::ivec2(16, 16));
    EXPECT_EQ(texture->ReadAlpha().alpha, larger.alpha);

    // A sheet taller than the rows read back at a time, its last band short: every row comes
    // back in its place.
    AlphaBitmap sheet(700, 1500);
    for (int y = 0; y < sheet.height; ++y) sheet.At((y * 7) % sheet.width, y) = uint8_t(1 + y % 255);
    texture->Overwrite(sheet);
    EXPECT_EQ(texture->ReadAlpha().alpha, sheet.alpha);

    // A part updated from the alpha alone lands where it is put, the rest left as it was.
    AlphaBitmap part(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) part.At(x, y) = uint8_t(40 + 10 * x + y);
    texture->Update(650, 1497, part);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) sheet.At(650 + x, 1497 + y) = part.At(x, y);
    EXPECT_EQ(texture->ReadAlpha().alpha, sheet.alpha);
    EXPECT_THROW(texture->Update(698, 0, part), Error) << "past the right edge";

    auto colour = Texture::Create(Solid(2, 2, {0, 0, 0, 255}), "colour");
    EXPECT_THROW(colour->Overwrite(larger), Error);
    EXPECT_THROW(colour->Update(0, 0, AlphaBitmap(1, 1)), Error);
    EXPECT_THROW(Texture::CreateAlpha(AlphaBitmap(), "none"), Error);
}

// Painted a band at a time, a texture holds what the whole bitmap uploaded at once holds, and
// shows it the same drawn small; each band is handed over transparent, the bands cover every row
// once, and a painter that resizes its band is refused.
TEST_F(RenderTest, ATexturePaintedBandByBandIsTheWholeBitmapUploaded)
{
    // Taller than several bands, the last of them short, and every row of its own.
    Bitmap whole(37, 601);
    for (int y = 0; y < whole.height; ++y)
        for (int x = 0; x < whole.width; ++x) {
            glm::u8vec4 c{uint8_t(x * 7), uint8_t(y), uint8_t(y / 3 + x), uint8_t(128 + (x + y) % 128)};
            std::memcpy(whole.At(x, y), &c[0], 4);
        }
    int rows = 0, bands = 0;
    bool clear = true;
    auto paint = [&](Bitmap& band, int y) {
        EXPECT_EQ(y, rows);
        EXPECT_EQ(band.width, whole.width);
        clear = clear && std::all_of(band.pixels.begin(), band.pixels.end(), [](uint8_t v) { return v == 0; });
        std::memcpy(band.pixels.data(), whole.At(0, y), band.pixels.size());
        rows += band.height;
        ++bands;
    };
    auto painted = Texture::Paint(whole.width, whole.height, paint, "painted");
    EXPECT_EQ(rows, whole.height);
    EXPECT_GT(bands, 2);
    EXPECT_TRUE(clear);
    EXPECT_TRUE(painted->Mipmapped());
    auto uploaded = Texture::Create(whole, "uploaded");
    EXPECT_EQ(painted->ReadPixels().pixels, uploaded->ReadPixels().pixels);
    Bitmap a = Draw([&](Renderer& r) { r.DrawRect(painted.get(), {0, 0, 5, 60}); });
    Bitmap b = Draw([&](Renderer& r) { r.DrawRect(uploaded.get(), {0, 0, 5, 60}); });
    EXPECT_EQ(a.pixels, b.pixels);

    // Painted again at another size, it is changed where it is drawn.
    uint64_t changes = Texture::ChangeCount();
    rows = 0;
    whole = Solid(12, 3, {255, 0, 0, 255});
    painted->Repaint(12, 3, paint);
    EXPECT_EQ(painted->Size(), glm::ivec2(12, 3));
    EXPECT_GT(Texture::ChangeCount(), changes);
    EXPECT_TRUE(Near(PixelAt(painted->ReadPixels(), 11, 2), {255, 0, 0, 255}));

    EXPECT_THROW(painted->Repaint(12, 3, [](Bitmap& band, int) { band = Bitmap(1, 1); }), Error);
    EXPECT_THROW(Texture::Paint(0, 3, paint, "none"), Error);
}

// A stored picture goes from its file into its texture a band of rows at a time: the texture is
// the one its whole image makes, every smaller copy and where it is opaque included, whether the
// reader is the one the file before used or one made after it was let go, and a file refused on
// its last bytes, its checksum, leaves no texture behind.
TEST_F(RenderTest, AStoredPictureStreamedIntoItsTextureIsTheOneItsWholeImageMakes)
{
    // Taller than a band of rows, its last band short; opaque on its left, translucent on its
    // right, every texel of its own.
    Bitmap picture(300, 230);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            glm::u8vec4 c{uint8_t(x * 5 + y), uint8_t(y * 3), uint8_t(x ^ y), uint8_t(x < 150 ? 255 : (x + y) % 256)};
            std::memcpy(picture.At(x, y), &c[0], 4);
        }
    auto uv = [](float x0, float y0, float x1, float y1) { return UvRect{x0 / 300, y0 / 230, x1 / 300, y1 / 230}; };
    for (bool mipmapped : {true, false}) {
        std::vector<uint8_t> bytes = EncodeTextureFile(Texture::Prepare(picture, mipmapped));
        auto whole = Texture::Create(DecodeTextureFile(bytes, "sheet.texture"), "whole");
        auto streamed = LoadTextureFile(bytes, "sheet.texture", "streamed");
        EXPECT_EQ(streamed->Name(), "streamed");
        EXPECT_EQ(streamed->Size(), whole->Size());
        EXPECT_EQ(streamed->Mipmapped(), mipmapped);
        EXPECT_EQ(streamed->ReadPixels().pixels, whole->ReadPixels().pixels) << mipmapped;
        // Drawn at a fifteenth of its size, it reads its smaller copies.
        Bitmap a = Draw([&](Renderer& r) { r.DrawRect(streamed.get(), {0, 0, 20, 15}); });
        Bitmap b = Draw([&](Renderer& r) { r.DrawRect(whole.get(), {0, 0, 20, 15}); });
        EXPECT_EQ(a.pixels, b.pixels) << mipmapped;
        for (UvRect part : {uv(10, 10, 100, 220), uv(10, 10, 200, 220), uv(0, 0, 300, 230)})
            for (float texelsPerPixel : {1.0f, 8.0f})
                EXPECT_EQ(streamed->Opaque(part, texelsPerPixel), whole->Opaque(part, texelsPerPixel));
        EXPECT_TRUE(streamed->Opaque(uv(10, 10, 100, 220), 1));
        // The reader goes once no file was read for a second; the next file makes another.
        Time::BeginFrame(1.5);
        TextureFileEndOfFrame();
    }
    std::vector<uint8_t> damaged = EncodeTextureFile(Texture::Prepare(picture));
    damaged.back() ^= 0x01;
    size_t live = LiveTextures().size();
    try {
        LoadTextureFile(damaged, "sheet.texture", "streamed");
        ADD_FAILURE() << "a damaged file was read";
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Format);
        EXPECT_NE(e.Message().find("'sheet.texture'"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(LiveTextures().size(), live);
}

// Where a texture is opaque is known from every way it is filled, down to the texels a drawing of
// a part may read: the filter's neighbours, and with smaller copies as far as the one sampled
// spans. A part replaced leaves it unknown.
TEST_F(RenderTest, ATextureKnowsWhereItIsOpaque)
{
    // 64 x 64, opaque but for a transparent frame of 4 texels and a translucent texel at 40, 40.
    Bitmap card = test::Solid(64, 64, {255, 255, 255, 255});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (x < 4 || y < 4 || x >= 60 || y >= 60) card.At(x, y)[3] = 0;
    card.At(40, 40)[3] = 254;
    auto uv = [](float x0, float y0, float x1, float y1) { return UvRect{x0 / 64, y0 / 64, x1 / 64, y1 / 64}; };
    std::shared_ptr<Texture> flat = Texture::Create(card, "Card", false);
    std::shared_ptr<Texture> prepared = Texture::Create(Texture::Prepare(card), "Card");
    std::shared_ptr<Texture> painted = Texture::Paint(
        64, 64, [&](Bitmap& band, int y) { std::memcpy(band.At(0, 0), card.At(0, y), band.pixels.size()); }, "Card",
        false);
    for (const Texture* t : {flat.get(), painted.get()}) {
        EXPECT_TRUE(t->Opaque(uv(8, 8, 32, 32), 1));
        EXPECT_FALSE(t->Opaque(uv(2, 8, 32, 32), 1)) << "the frame";
        EXPECT_FALSE(t->Opaque(uv(8, 8, 44, 44), 1)) << "the translucent texel";
        EXPECT_FALSE(t->Opaque(uv(0, 0, 64, 64), 1));
    }
    // With smaller copies: the one a part drawn small reads spans more texels of the picture.
    EXPECT_TRUE(prepared->Opaque(uv(12, 12, 32, 32), 1));
    EXPECT_FALSE(prepared->Opaque(uv(12, 12, 32, 32), 8)) << "a copy at an eighth reaches the frame";
    EXPECT_FALSE(prepared->Opaque(uv(6, 12, 32, 32), 1)) << "the filter reaches the frame";

    // A picture opaque to its edges: the edges read their own texels, nothing beyond.
    std::shared_ptr<Texture> photo = Texture::Create(test::Solid(16, 16, {10, 20, 30, 255}), "Photo");
    EXPECT_TRUE(photo->Opaque({0, 0, 1, 1}, 1));
    photo->Update(0, 0, test::Solid(2, 2, {10, 20, 30, 255}));
    EXPECT_FALSE(photo->Opaque({0, 0, 1, 1}, 1)) << "a part replaced: not known";
    photo->Overwrite(test::Solid(16, 16, {10, 20, 30, 255}));
    EXPECT_TRUE(photo->Opaque({0, 0, 1, 1}, 1));
    EXPECT_FALSE(Texture::CreateEmpty(16, 16, "Target")->Opaque({0, 0, 1, 1}, 1));

    // Large pictures count their opaque blocks in two bytes up to 65,535 of them and in four past
    // that: 1024 a side is 65,536 blocks of 4, all of them opaque, or all but the one with a
    // translucent texel near the far corner, which is found.
    Bitmap big = test::Solid(1024, 1024, {10, 20, 30, 255});
    std::shared_ptr<Texture> whole = Texture::Create(big, "Big", false);
    EXPECT_TRUE(whole->Opaque({0, 0, 1, 1}, 1));
    EXPECT_TRUE(whole->Opaque({0.5f, 0.5f, 0.75f, 1}, 1));
    big.At(1014, 1014)[3] = 200;
    std::shared_ptr<Texture> holed = Texture::Create(big, "Big", false);
    EXPECT_FALSE(holed->Opaque({0, 0, 1, 1}, 1));
    EXPECT_FALSE(holed->Opaque({1012.0f / 1024, 1012.0f / 1024, 1016.0f / 1024, 1016.0f / 1024}, 1));
    EXPECT_TRUE(holed->Opaque({0, 0, 1, 1000.0f / 1024}, 1));
    EXPECT_TRUE(holed->Opaque({0, 0, 1000.0f / 1024, 1}, 1));
}

// A texture made empty is clear in every texel, one far taller than a band of rows as one of a
// few rows, and keeps no smaller copies.
TEST_F(RenderTest, AnEmptyTextureIsClearEverywhere)
{
    for (glm::ivec2 size : {glm::ivec2(648, 1152), glm::ivec2(3, 1), glm::ivec2(8192, 3)}) {
        auto empty = Texture::CreateEmpty(size.x, size.y, "Target");
        EXPECT_EQ(empty->Size(), size);
        EXPECT_FALSE(empty->Mipmapped());
        Bitmap back = empty->ReadPixels();
        EXPECT_TRUE(std::all_of(back.pixels.begin(), back.pixels.end(), [](uint8_t v) { return v == 0; }))
            << size.x << "x" << size.y;
    }
}
