#pragma once
// Making any picture a scenario of the user's pool: read within limits through Qt's readers
// (PNG, JPEG, BMP or WebP), fitted into the map's 896 x 672 keeping its proportions, on black,
// and stored as a JPEG, atomically, under a name that keeps the rules.

#include <QImage>
#include <QString>
#include <string>
#include <string_view>

#include "base/result.h"
#include "map/scenario_pool.h"

namespace kartoplan {

// Pictures beyond these are refused before they are decoded.
inline constexpr qint64 kMaxImportFileBytes = qint64{64} << 20;
inline constexpr qint64 kMaxImportPixels = qint64{8192} * 8192;
// A JPEG's decoding work, pixels times scans: 16 scans at the largest size, more for a smaller
// picture (a camera's or a common encoder's progressive picture has about ten). Larger than what
// travels, as the user's own picture is read once and fitted into the map.
inline constexpr qint64 kMaxImportPixelScans = kMaxImportPixels * 16;

// The picture in the file at `path`, or why the file is refused (in the user's language).
// Outside input: the file may be anything.
Result<QImage, QString> ReadImportPicture(const QString& path);

// `picture` scaled smoothly to fill 896 x 672 in one direction, centred on black; what it
// does not cover stays black, transparent parts show the black beneath.
QImage FitIntoMap(const QImage& picture);

// Writes `fitted` as the picture of `name` into the pool's user folder, made when missing,
// replacing one there. Nothing is written for a name the rules refuse. The SHA-256 of the file
// written (lower-case hex), which names the picture to its facts, or the reason it could not be
// stored.
Result<std::string, QString> StoreScenarioPicture(const ScenarioPool& pool, std::string_view name,
                                                  const QImage& fitted);

}  // namespace kartoplan
