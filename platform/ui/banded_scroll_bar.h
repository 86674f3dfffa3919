#pragma once
// A scroll bar painted in bands. Qt's raster engine hands a fill of 96 rows or more to its
// thread pool and waits for it, which for a scroll bar's few pixels a row costs more than the
// fill itself: a millisecond for a tall bar's one paint in this thread, and as much again in
// the pool's. Painted in bands of fewer rows, each clipped to its band, the bar looks the same
// and is painted in this thread alone.

class QScrollBar;

namespace kartoplan {

// From now on `bar` is painted in bands, in the application's style.
void PaintInBands(QScrollBar& bar);

}  // namespace kartoplan
