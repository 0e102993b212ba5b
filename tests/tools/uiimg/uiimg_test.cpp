/*
 * Checks the path from a textual image description to pixels. The text goes through
 * parse_vector_desc, which fills a list of ImageDesc and returns an error string, empty on
 * success; render_image then draws one entry onto a VectorCanvas. The tests read that canvas as
 * float RGBA or as BGRA bytes. Palettes come from a callback, here a ramp whose red equals the
 * grey level, so a colour read back tells which level was asked for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vector_desc.h"

namespace {

// A palette whose colour at grey g is (g, 255 - g, 0).
Rgba ramp(int, int grey) { return Rgba{grey / 255.0f, (255 - grey) / 255.0f, 0, 1}; }

std::vector<ImageDesc> parse_ok(const std::string &text)
{
    std::vector<ImageDesc> images;
    const std::string error = parse_vector_desc(text, "t.vec", ramp, images);
    EXPECT_EQ(error, "");
    return images;
}

// Rounds to the nearest 8-bit level, so a colour alpha of 0x80 reads back as 128 and half coverage
// of it as 64.
int alpha(const VectorCanvas &c, int x, int y) { return std::lround(c.at(x, y).a * 255); }

// Adds up alpha, so a partly covered pixel counts by its fraction and an opaque shape gives its
// area in pixels. A translucent fill gives its area times its alpha.
float drawn_area(const VectorCanvas &c)
{
    float sum = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            sum += c.at(x, y).a;
    return sum;
}

TEST(VectorImages, ShapesCoverTheirArea)
{
    // Areas follow from geometry: the triangle is 14 * 12 / 2 = 84, and a stroke is its length
    // times its width. The open strokes add 3.14159 because two round ends of radius 1 make one
    // full disc. The last fill covers 16 pixels at alpha 128/255, about 8.03, hence its small
    // tolerance.
    struct {
        const char *shape;
        float area;
        float tolerance;
    } const cases[] = {
        {"fill #FFFFFF rect 1 1 2 2", 4, 0},
        {"fill #FFFFFF rect 0.5 0 1 1", 1, 0},
        {"fill #FFFFFF circle 8 8 5", 3.14159f * 25, 1.5f},
        {"fill #FFFFFF ellipse 8 8 6 3", 3.14159f * 18, 1.5f},
        {"fill #FFFFFF poly 1 1 15 1 1 13", 84, 1.5f},
        {"stroke #FFFFFF 2 circle 8 8 5", 2 * 3.14159f * 5 * 2, 2},
        {"stroke #FFFFFF 2 line 2 8 14 8", 12 * 2 + 3.14159f, 1},
        {"stroke #FFFFFF 2 arc 8 8 5 0 180", 3.14159f * 5 * 2 + 3.14159f, 2},
        {"fill #FFFFFF80 rect 0 0 4 4", 8, 0.1f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shape);
        const auto images = parse_ok(std::string("image a 16 16\n") + c.shape + "\n");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_NEAR(drawn_area(render_image(images[0])), c.area, c.tolerance + 0.01f);
    }
}

TEST(VectorImages, EdgesAreAntiAliased)
{
    // The rectangle spans x from 0.5 to 2.5, so pixels 0 and 2 are half covered, pixel 1 is full
    // and pixel 3 is untouched.
    const auto images = parse_ok("image a 4 2\nfill #FF000080 rect 0.5 0 2 2\n");
    const VectorCanvas c = render_image(images[0]);
    EXPECT_EQ(alpha(c, 0, 0), 64);   // half covered, half transparent colour
    EXPECT_EQ(alpha(c, 1, 0), 128);
    EXPECT_EQ(alpha(c, 2, 0), 64);
    EXPECT_EQ(alpha(c, 3, 0), 0);
    const std::vector<uint8_t> bgra = c.bgra();
    // Red is 255 although this pixel's alpha is 128: the exported colour is not multiplied by
    // alpha.
    EXPECT_EQ(bgra[4 * 1 + 2], 255);  // red in the third byte
    EXPECT_EQ(bgra[4 * 1 + 0], 0);
    EXPECT_EQ(bgra[4 * 3 + 2], 0);    // a clear pixel carries no colour
}

TEST(VectorImages, PaintingOverAndErasing)
{
    // Commands paint in the order written, each over the result so far. The red base therefore
    // shows through the green, is removed by the erase, and is hidden by the opaque blue of the
    // group.
    const auto images = parse_ok(
        "group dot\nfill #0000FF rect 0 0 1 1\n"
        "image a 4 1\nfill #FF0000 rect 0 0 4 1\nfill #00FF0080 rect 1 0 1 1\nerase rect 2 0 1 1\nuse dot 3 0\n");
    const VectorCanvas c = render_image(images.back());
    EXPECT_FLOAT_EQ(c.at(0, 0).r, 1);
    EXPECT_NEAR(c.at(1, 0).r, 0.5f, 0.01f);  // half-transparent green over red
    EXPECT_NEAR(c.at(1, 0).g, 0.5f, 0.01f);
    EXPECT_EQ(alpha(c, 1, 0), 255);
    EXPECT_EQ(alpha(c, 2, 0), 0);
    EXPECT_FLOAT_EQ(c.at(3, 0).b, 1);  // the group moved by (3, 0)
    EXPECT_FLOAT_EQ(c.at(3, 0).r, 0);
}

TEST(VectorImages, PaletteRunsColdToHot)
{
    // Each strip has 256 pixels along its direction, one per grey level. The horizontal one starts
    // cold at the left, the vertical one cold at the bottom, so level i sits at row 255 - i.
    const auto images = parse_ok("image h 256 1\npalette ITA_IRON_RED h 0 0 256 1\n"
                                 "image v 1 256\npalette ITA_ARCTIC v 0 0 1 256\n");
    const VectorCanvas h = render_image(images[0]), v = render_image(images[1]);
    for (int i : {0, 100, 255}) {
        EXPECT_NEAR(h.at(i, 0).r * 255, i, 0.01f);
        EXPECT_NEAR(v.at(0, 255 - i).r * 255, i, 0.01f);
    }
}

TEST(VectorImages, MistakesNameTheirLine)
{
    struct {
        const char *text;
        const char *error;
    } const cases[] = {
        {"fill #FFFFFF rect 0 0 1 1", "t.vec:1: 'fill' before the first image or group"},
        {"image a 4 4\nfill #FFF rect 0 0 1 1", "t.vec:2: bad colour '#FFF'"},
        {"image a 4 4\nfill #FFFFFF line 0 0 1 1", "t.vec:2: only a closed shape can be filled"},
        {"image a 4 4\n\n// note\nerase path 0 0 1 1", "t.vec:4: only a closed shape can be erased"},
        {"image a 4 4\nfill #FFFFFF star 1 1", "t.vec:2: unknown shape 'star'"},
        {"image a 4 4\nfill #FFFFFF rect 0 0 1", "t.vec:2: missing height"},
        {"image a 4 4\nfill #FFFFFF rect 0 0 1 1 2 3", "t.vec:2: unexpected '3'"},
        {"image a 4 4\nfill #FFFFFF poly 0 0 1 1", "t.vec:2: needs at least 3 points as x y pairs"},
        {"image a 4 4\nstroke #FFFFFF 1 arc 2 2 1 90 0", "t.vec:2: arc angles must rise by at most 360"},
        {"image a 4 4\npalette ITA_NONE h 0 0 4 4", "t.vec:2: unknown palette 'ITA_NONE'"},
        {"image a 4 4\npalette ITA_LAVA d 0 0 4 4", "t.vec:2: direction must be h or v"},
        {"image a 4 4\nuse b", "t.vec:2: 'b' is not an earlier image or group"},
        {"image a 4 4\nuse a", "t.vec:2: 'a' is not an earlier image or group"},
        {"image a 4 4\nimage a 2 2", "t.vec:2: 'a' is defined twice"},
        {"image a 0 4", "t.vec:1: image size out of 1..2047"},
        {"image 9a 4 4", "t.vec:1: bad name '9a'"},
        {"image a 4 4\nblur 2", "t.vec:2: unknown command 'blur'"},
    };
    for (const auto &c : cases) {
        // A fresh list for each case keeps the name 'a' of one text from clashing with the next.
        std::vector<ImageDesc> images;
        EXPECT_EQ(parse_vector_desc(c.text, "t.vec", ramp, images), c.error) << c.text;
    }
}

} // namespace
