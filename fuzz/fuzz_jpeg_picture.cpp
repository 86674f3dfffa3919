// Any bytes handed to the scenario picture decoder give a picture or a reason, never a crash,
// an abort or a runaway allocation; a picture's pixel count matches its size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pictures/jpeg_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kartoplan::DecodedJpeg decoded = kartoplan::DecodeJpeg({data, size});
    if (!decoded.Ok())
        return 0;
    const kartoplan::DecodedPicture& picture = decoded.value();
    if (picture.pixels.size() !=
        static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
        std::abort();
    }
    return 0;
}
