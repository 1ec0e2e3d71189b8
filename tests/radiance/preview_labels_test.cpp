#include <gtest/gtest.h>

#include <algorithm>

#include "radiance/preview_labels.h"

namespace hv {
namespace {

/// A picture of SpherePreview::Render's layout for spheres of `size`, every pixel mid grey.
PreviewPicture GreyPreview(int size) {
    PreviewPicture picture;
    picture.width = 4 * size + 40;
    picture.height = 2 * size + 24;
    picture.rgba.assign(std::size_t(picture.width) * picture.height * 4, 128);
    return picture;
}

/// Dark pixels (the captions' ink) in rows [top, bottom) and columns [left, right).
int Ink(const PreviewPicture& picture, int left, int right, int top, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += picture.rgba[(std::size_t(y) * picture.width + x) * 4] < 64 ? 1 : 0;
    return count;
}

// A preview PNG on its own must say which sphere is which: captions above each sphere and the
// key below, with the spheres' pixels unchanged between them.
TEST(PreviewLabels, CaptionsStandOverEachSphereAndTheSpheresStayAsTheyWere) {
    for (const int size : {64, 256}) {
        const PreviewPicture plain = GreyPreview(size);
        const PreviewPicture labelled = LabelledPreview(plain, size);
        ASSERT_EQ(labelled.width, plain.width);
        ASSERT_GT(labelled.height, plain.height);
        ASSERT_EQ(labelled.rgba.size(), std::size_t(labelled.width) * labelled.height * 4);
        // The band above: where the old picture starts again, all grey.
        int top = 0;
        while (labelled.rgba[(std::size_t(top) * labelled.width + 1) * 4] != 128)
            ++top;
        EXPECT_TRUE(std::equal(plain.rgba.begin(), plain.rgba.end(),
                               labelled.rgba.begin() + std::ptrdiff_t(top) * labelled.width * 4))
            << size;
        // Ink over each of the four spheres, and in the key under them.
        for (int column = 0; column < 4; ++column) {
            const int left = 8 + column * (size + 8);
            EXPECT_GT(Ink(labelled, left, left + size, 0, top), 20) << size << " " << column;
        }
        EXPECT_GT(Ink(labelled, 0, labelled.width, top + plain.height, labelled.height), 50)
            << size;
    }
}

TEST(PreviewLabels, PicturesOfAnotherLayoutStayUnchanged) {
    PreviewPicture odd = GreyPreview(64);
    odd.width -= 1;
    odd.rgba.resize(std::size_t(odd.width) * odd.height * 4);
    const PreviewPicture same = LabelledPreview(odd, 64);
    EXPECT_EQ(same.width, odd.width);
    EXPECT_EQ(same.height, odd.height);
    EXPECT_EQ(same.rgba, odd.rgba);
}

TEST(PreviewLabels, TextKeepsInsideThePicture) {
    PreviewPicture picture = GreyPreview(16);
    const int width =
        DrawPixelText(picture, "LIGHTS 10 %", picture.width - 20, picture.height - 3, 3, {0, 0, 0});
    EXPECT_EQ(width, PixelTextWidth("LIGHTS 10 %", 3));
    EXPECT_EQ(PixelTextWidth("AB", 1), 11);
    EXPECT_EQ(PixelTextWidth("", 2), 0);
}

}  // namespace
}  // namespace hv
