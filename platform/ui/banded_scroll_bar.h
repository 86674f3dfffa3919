#pragma once
// A scroll bar painted in bands. Qt's raster engine hands a batch of 96 spans or more to its
// thread pool and waits for it, which for a scroll bar's short spans costs far more than the
// fill itself: about a millisecond for a bar's one paint in this thread and as much again in
// the pool's, more when the machine is busy (Fusion's bars reach it even when only 14 rows
// high, their lines batched together). Painted in bands of at most 95 rows, each on an image
// of its own and clipped to it, the bar looks the same and is painted in this thread alone.

class QScrollBar;

namespace kartoplan {

// From now on `bar` is painted in bands, in the application's style.
void PaintInBands(QScrollBar& bar);

}  // namespace kartoplan
