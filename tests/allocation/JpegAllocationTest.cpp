// A decode whose picture cannot be allocated: this program's allocator refuses any block larger
// than a gigabyte, which no picture of the game needs, so that the failure is met as a device
// short of memory meets it.
#include "engine/render/Bitmap.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <new>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define TESSARY_LEAK_CHECK 1
#endif
#endif

namespace {
constexpr size_t kLargest = size_t(1) << 30;
}

void* operator new(size_t size)
{
    if (size <= kLargest)
        if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace tess {
namespace {

// A small grey JPEG whose frame header then claims `width` x `height`.
std::vector<uint8_t> JpegClaiming(unsigned width, unsigned height)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &data, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(16 * 3, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(data, data + size);
    std::free(data);
    // The baseline frame marker: length, precision, then height and width, high byte first.
    for (size_t i = 0; i + 9 < out.size(); ++i)
        if (out[i] == 0xFF && out[i + 1] == 0xC0) {
            out[i + 5] = uint8_t(height >> 8);
            out[i + 6] = uint8_t(height);
            out[i + 7] = uint8_t(width >> 8);
            out[i + 8] = uint8_t(width);
            return out;
        }
    ADD_FAILURE() << "no frame header";
    return out;
}

TEST(JpegAllocationTest, APictureTooLargeToAllocateFailsAndLeavesNothingOfTheDecoderBehind)
{
    // 60000 x 60000 pixels of four bytes: 14 GB, refused.
    const std::vector<uint8_t> jpeg = JpegClaiming(60000, 60000);
    for (int i = 0; i < 3; ++i) EXPECT_THROW(DecodeImage(jpeg, "huge.jpg"), std::bad_alloc);
#ifdef TESSARY_LEAK_CHECK
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the decoder's state was left behind";
#endif
    // The decoder is whole for the next picture.
    Bitmap small = DecodeImage(JpegClaiming(16, 16), "small.jpg");
    EXPECT_EQ(small.width, 16);
    EXPECT_EQ(small.height, 16);
}

}  // namespace
}  // namespace tess
