#pragma once
// What a JPEG file's markers tell before anything of it is decoded: the size of its frame and
// how many scans it holds. libjpeg's work grows with pixels times scans (each scan of a
// progressive picture passes over every block again), so a picture is judged by these first.

#include <cstdint>
#include <span>

namespace kartoplan {

struct JpegOutline {
    int64_t width = 0;  // of the first frame header; 0 without one
    int64_t height = 0;
    int64_t scans = 0;  // start-of-scan markers before the end of the picture
};

// Walks the markers as libjpeg reads them: segments skipped by their length, entropy-coded
// data up to the next marker, nothing after the end-of-image marker. Never fails: a file that
// is no JPEG or is cut short gives what was found, and the decoder tells what is wrong with it.
JpegOutline OutlineJpeg(std::span<const unsigned char> bytes);

}  // namespace kartoplan
