/*
 * Turns a round into the bytes of one PNG, GIF, PDF or HTML file and writes them to disk.
 * LoadExportScenario fetches the scenario's picture both as its JPEG bytes and decoded, Made draws
 * and encodes the chosen kind in memory, and WriteExport puts the result in the file.
 * ExportFromCommandLine runs these steps for a plan file and turns the outcome into an exit code.
 * Failures travel as translated texts, which the command line prints to stderr.
 */
#include "app/round_export.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdint>
#include <cstdio>

#include "app/app_folder.h"
#include "app/board_file.h"
#include "app/facts_notice.h"
#include "app/gif_export.h"
#include "app/html_export.h"
#include "app/pdf_export.h"
#include "files/atomic_file.h"
#include "files/regular_file.h"
#include "map/ui/round_pictures.h"
#include "map/ui/write_failure_text.h"
#include "pictures/jpeg_encoder.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

// Close enough to the scenario's picture that the page shows what the other exports show (the
// names' coloured plates keep their edges at full chroma), small enough that the page stays
// within its size bound.
constexpr int kNamedMapQuality = 90;

// The way back from QFile::encodeName: the path's bytes are decoded as Qt decodes file names, so
// umlauts show correctly in messages.
QString PathText(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// Where the picture was looked for.
QString LookedAt(const ScenarioPool& scenarios, std::string_view name) {
    QStringList paths;
    for (const std::filesystem::path& folder : scenarios.Folders())
        paths << PathText(ScenarioPath(folder, name));
    return paths.join(QStringLiteral(", "));
}

// Encoded into memory rather than straight to a file, so that every kind reaches WriteExport as
// bytes. No value means that the encoding failed.
std::optional<QByteArray> Png(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

// No value means the export could not be made, which WriteExport reports as too little memory.
// phase counts from zero and matters for PNG only; the other kinds take the whole round.
std::optional<QByteArray> Made(ExportKind kind, const Round& round, const ExportScenario& scenario,
                               std::size_t phase) {
    const RoundPictures pictures(round, scenario.picture, scenario.callouts);
    switch (kind) {
        case ExportKind::Png:
            return Png(pictures.Phase(phase));
        case ExportKind::Gif:
            // No scenario: no picture to measure the bound by.
            return RoundGif(round, pictures,
                            scenario.jpeg.empty()
                                ? SIZE_MAX
                                : GifBoundBytes(scenario.jpeg.size(), round.phases.size()));
        case ExportKind::Pdf:
            return RoundPdf(round, pictures);
        case ExportKind::Html: {
            if (scenario.callouts.empty() || scenario.jpeg.empty())
                return RoundHtml(round, scenario.jpeg);
            // The page's map with the callouts drawn in, once for every phase; the scenario's
            // own file stays the map of a page without them.
            const EncodedJpeg named = EncodeJpeg(pictures.Picture(), kNamedMapQuality, true);
            if (!named.Ok())
                return std::nullopt;
            return RoundHtml(round,
                             std::string_view(reinterpret_cast<const char*>(named.value().data()),
                                              named.value().size()));
        }
    }
    // The four cases all return, so only a value outside them gets here.
    return std::nullopt;
}

// Line breaks become spaces, so that a failure takes one line on stderr. The result is the exit
// code, which callers return directly.
int Fail(const QString& line) {
    std::fprintf(stderr, "kartoplan: %s\n",
                 qPrintable(QString(line).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    return 2;
}

}  // namespace

std::optional<ExportKind> ExportKindOfName(const QString& path) {
    // Only what follows the last dot counts, in any case: "round.v2.PNG" gives "png". A name
    // without a suffix ends up with no kind.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("png"))
        return ExportKind::Png;
    if (suffix == QStringLiteral("gif"))
        return ExportKind::Gif;
    if (suffix == QStringLiteral("pdf"))
        return ExportKind::Pdf;
    if (suffix == QStringLiteral("html") || suffix == QStringLiteral("htm"))
        return ExportKind::Html;
    return std::nullopt;
}

Result<ExportScenario, QString> LoadExportScenario(const ScenarioPool& scenarios,
                                                   const std::string& name) {
    // A round without a scenario is no failure: it gets an empty picture and empty JPEG bytes,
    // which Made checks for.
    if (name.empty())
        return ExportScenario{};
    const auto path = scenarios.Find(name);
    const auto missing = [&] {
        return Failed{
            QCoreApplication::translate(
                "BoardExport", "Das Bild des Szenarios \"%1\" fehlt oder ist nicht lesbar: %2")
                .arg(FromWire(name), LookedAt(scenarios, name))};
    };
    if (!path)
        return missing();
    auto read = ReadFileBeneath(path->parent_path(), path->filename(), kMaxPictureBytes);
    // An empty or too large file is there, so it is not reported as missing; it goes on to the
    // message about an unreadable JPEG instead.
    if (!read.Ok() && read.problem().problem != BeneathProblem::Empty &&
        read.problem().problem != BeneathProblem::TooLarge)
        return missing();
    ExportScenario scenario;
    if (read.Ok())
        scenario.jpeg = std::move(read.value().bytes);
    // After a failed read the bytes are empty, and the decoder runs all the same: its problem text
    // is what the message below puts in brackets.
    DecodedJpeg decoded = DecodeJpeg(std::span(
        reinterpret_cast<const unsigned char*>(scenario.jpeg.data()), scenario.jpeg.size()));
    if (!decoded.Ok() || !read.Ok()) {
        const std::string reason = decoded.Ok() ? std::string() : decoded.problem();
        return Failed{
            QCoreApplication::translate(
                "BoardExport", "Das Bild des Szenarios \"%1\" ist kein lesbares JPEG-Bild (%2): %3")
                .arg(FromWire(name), FromWire(reason), PathText(*path))};
    }
    // Both forms are kept: the drawings need the pixels, while the GIF bound and a page without
    // callouts use the file's own bytes.
    scenario.picture = std::move(decoded).value();
    return scenario;
}

Result<void, QString> WriteExport(ExportKind kind, const QString& path, const Round& round,
                                  const ExportScenario& scenario, std::size_t phase) {
    // The bytes are complete before the file is touched, so a failed encoding leaves a file
    // already at that path as it was.
    const std::optional<QByteArray> bytes = Made(kind, round, scenario, phase);
    const auto cannot = [&](const QString& reason) {
        return Failed{QCoreApplication::translate(
                          "BoardExport", "Die Datei \"%1\" kann nicht gespeichert werden: %2")
                          .arg(QDir::toNativeSeparators(path), reason)};
    };
    if (!bytes)
        return cannot(QCoreApplication::translate("BoardExport", "zu wenig Speicher"));
    if (const auto written =
            WriteFileAtomically(QFile::encodeName(path).toStdString(),
                                std::string_view(bytes->constData(), bytes->size()));
        !written.Ok())
        return cannot(DescribeWriteFailure(written.problem()));
    return {};
}

int ExportFromCommandLine(ExportKind kind, const QString& outPath, const QString& planPath,
                          const QString& phaseText, bool callouts) {
    const BoardRead read = ReadBoardFile(planPath);
    if (!read.round)
        return Fail(read.error);
    const Round& round = *read.round;
    bool number = true;
    // A null text means that no phase was asked for and gives the first. An empty but not null
    // text fails in toInt and is refused below.
    const int phase = phaseText.isNull() ? 1 : phaseText.toInt(&number);
    // For a plan of three phases, 1 to 3 pass, while 0, 4 and "x" are refused.
    if (!number || phase < 1 || static_cast<std::size_t>(phase) > round.phases.size())
        return Fail(QCoreApplication::translate("BoardExport",
                                                "--phase %1: der Plan hat die Phasen 1 bis %2")
                        .arg(phaseText)
                        .arg(round.phases.size()));
    const ScenarioPool scenarios = ProgramScenarios();
    auto scenario = LoadExportScenario(scenarios, round.scenario);
    if (!scenario.Ok())
        return Fail(scenario.problem());
    if (callouts && !round.scenario.empty()) {
        // Callouts are an extra: if their facts cannot be read, there is at most a notice on
        // stderr, and the export goes on without them.
        FactsRead facts = scenarios.LoadFacts(round.scenario);
        if (facts.Ok())
            scenario.value().callouts = std::move(facts.value().callouts);
        else if (const std::optional<QString> notice = FactsNotice(round.scenario, facts.problem()))
            std::fprintf(stderr, "kartoplan: %s\n", qPrintable(*notice));
    }
    // The user counts phases from one, the round from zero: 2 on the command line is phases[1].
    const auto written =
        WriteExport(kind, outPath, round, scenario.value(), static_cast<std::size_t>(phase - 1));
    if (!written.Ok())
        return Fail(written.problem());
    return 0;
}

}  // namespace kartoplan
