#pragma once
// Encoding 32-bit pixels as a baseline JPEG through libjpeg-turbo, for the scenario pictures
// the user imports. A failure comes back with its reason; nothing aborts.

#include <string>
#include <vector>

#include "base/result.h"
#include "pictures/jpeg_picture.h"

namespace kartoplan {

// The JPEG file's bytes, or why encoding failed, in the user's language, Windows-1252.
using EncodedJpeg = Result<std::vector<unsigned char>, std::string>;

// `picture` holds width * height pixels as DecodeJpeg gives them (the alpha byte is ignored);
// `quality` is libjpeg's 1 to 100. `fullChroma`: colour kept at every pixel (4:4:4) rather than
// once for each 2 x 2 (4:2:0), for pictures with sharp coloured edges such as drawn names.
EncodedJpeg EncodeJpeg(const DecodedPicture& picture, int quality, bool fullChroma = false);

}  // namespace kartoplan
