#pragma once
// Vector descriptions of the interface's images, one command a line:
//
//   image NAME W H                 an image of W x H pixels; the commands below draw it
//   group NAME                     commands drawn by "use", not an image of its own
//   fill COLOR SHAPE               paints a closed shape
//   stroke COLOR WIDTH SHAPE       paints the outline of a shape (open or closed)
//   erase SHAPE                    clears a closed shape back to transparent
//   cut WIDTH SHAPE                clears the outline of a shape
//   palette NAME h|v X Y W H [R]   a rectangle in the library palette NAME (ITA_...):
//                                  h runs cold to hot left to right, v bottom to top
//   use NAME [DX DY]               draws a group (or an earlier image), moved by DX, DY
//
// Shapes: rect X Y W H [R] | circle CX CY R | ellipse CX CY RX RY |
//         poly X Y X Y X Y ... (closed) | line X0 Y0 X1 Y1 | path X Y X Y ... |
//         arc CX CY R A0 A1 (degrees, clockwise from the right, A0 < A1).
// Colours: #RRGGBB or #RRGGBBAA. "//" starts a comment. Coordinates are pixels
// from the top-left corner; pixel (i, j) spans [i, i + 1] x [j, j + 1].
#include <string>
#include <vector>

#include "vector_canvas.h"

struct DrawCommand {
    Distance shape;
    Paint paint;  // empty for erase
};

struct ImageDesc {
    std::string name;
    int width = 0, height = 0;
    std::vector<DrawCommand> commands;
};

// Palette colour {R, G, B} at grey value 0..255 of a built-in palette.
using PaletteLookup = std::function<Rgba(int palette, int grey)>;

// Parses the text of one description file into `images` (appended in order).
// Returns an empty string, or "<origin>:<line>: <what is wrong>".
std::string parse_vector_desc(const std::string &text, const std::string &origin, const PaletteLookup &palette,
                              std::vector<ImageDesc> &images);

// Draws an image.
VectorCanvas render_image(const ImageDesc &image);
