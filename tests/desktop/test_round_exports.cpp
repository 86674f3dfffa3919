// The exports of a round through the real program: the PNG of each phase, the GIF decoded back
// with giflib, the PDF read by poppler's tools, and the web page opened in
// chromium-headless-shell, stepped with the arrow keys and held against the PNG of each phase;
// a plan whose texts are markup and script shows them as text; --callouts draws the callouts.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdint>

#include "app/gif_export.h"
#include "app/round_caption.h"
#include "map/plan_file.h"
#include "map/scenario_pool.h"
#include "map/ui/board_picture.h"
#include "map/ui/map_items.h"
#include "map/ui/round_pictures.h"
#include "platform/text/qt_text.h"
#include "platform/ui/ui_fonts.h"
#include "support/headless_browser.h"
#include "support/program_run.h"
#include "support/user_data_folder.h"

namespace {

using namespace kartoplan;
using test::Kartoplan;
using test::OwnLines;

// The bound itself still passes: a channel off by 24 counts as equal, one off by 25 as different.
constexpr int kMostLevels = 24;  // a pixel differs when a channel differs by more
// Of a picture of 896 x 672, the size the PDF test looks for, this lets 3010 pixels differ.
constexpr double kMostDiffering = 0.005;

// Three phases of de_dust: positions that move, come and go, lines and text markers that stay,
// leave and come, a pointer that moves and goes, names, times and a note.
Round Briefing() {
    // The three phases are built by copying the board before and changing the copy, so a change to
    // an earlier board has to stand above the copy if the later phases are to have it. The tests
    // rely on there being exactly three phases, on their order and on what each step adds or
    // drops.
    Round round;
    round.scenario = "de_dust";
    Phase setup{"Aufstellung", 115, "Alle sammeln sich.\nAlpha nimmt den langen Weg.", {}};
    setup.board.positions = {{0, 120, 340, "Alpha", "CT"}, {0, 200, 300, "Bravo", "TT"}};
    // This line must stay at the front of the list: the last phase drops it by position.
    setup.board.lines = {{10, 20, 300, 400, "3"}, {700, 40, 650, 600, "1"}};
    setup.board.texts = {{"Smoke B", 500, 100, 560, 120, "6"}};
    setup.board.pointer = PointerPoint{400, 300};
    // Enough lines and labels over the map that a fault in drawing them shows in a
    // comparison that allows half a percent of the pixels to differ.
    for (int i = 0; i < 40; ++i) {
        // The remainders keep both ends inside the map for any i, and the last field runs through
        // 1 to 6. For i = 0 the line goes from 0,0 to 300,200 with "1"; i = 6 has "1" again.
        setup.board.lines.push_back({(i * 97) % kMapWidth, (i * 53) % kMapHeight,
                                     (i * 211 + 300) % kMapWidth, (i * 131 + 200) % kMapHeight,
                                     std::to_string(1 + i % 6)});
        // The number in the text keeps the labels distinct, which the web page test needs when it
        // counts each label once. For i = 0 this is "Punkt 0" at 0,0 with its second point at
        // 40,15.
        setup.board.texts.push_back({"Punkt " + std::to_string(i), (i * 71) % kMapWidth,
                                     (i * 37) % kMapHeight, (i * 71 + 40) % kMapWidth,
                                     (i * 37 + 15) % kMapHeight, std::to_string(1 + i % 6)});
    }
    // Takes over the finished board of the first phase, with its 42 lines and 41 texts; only the
    // positions are replaced as a whole, the rest is added to.
    Phase nades{"Granaten", 100, "", setup.board};
    nades.board.positions = {
        {0, 320, 360, "Alpha", "CT"}, {0, 250, 500, "Bravo", "TT"}, {0, 600, 200, "Charlie", "CT"}};
    nades.board.lines.push_back({500, 20, 100, 600, "4"});
    nades.board.texts.push_back({"Flash A", 600, 400, 520, 450, "5"});
    nades.board.pointer = PointerPoint{480, 320};
    // No name and no time, so the exports also meet a phase that lacks both, and a note with
    // characters beyond ASCII that has to be converted on its way into the plan.
    Phase execute{"", std::nullopt, ToWire(QStringLiteral("Zäh „still“")), nades.board};
    // Takes Bravo out and leaves Alpha and Charlie where they stood, so this change removes a
    // position without moving another.
    execute.board.positions.erase(execute.board.positions.begin() + 1);
    execute.board.lines.erase(execute.board.lines.begin());
    execute.board.pointer.reset();
    // The phases are copied into the round here, so every change to them must come before this
    // loop. The boards need the scenario's name as well as the round.
    for (Phase* phase : {&setup, &nades, &execute}) {
        phase->board.scenario = round.scenario;
        round.phases.push_back(*phase);
    }
    return round;
}

// The share of pixels whose colour differs by more than kMostLevels in a channel.
double Differing(const QImage& a, const QImage& b) {
    // Both pictures are brought to 32 bits a pixel first, because the rows are read as QRgb values
    // below.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(x.size(), y.size());
    // Rows of different lengths can't be compared, so the share is the worst possible and fails
    // the callers' upper bounds too. Two empty pictures do have equal sizes; they end in 0.0 / 0,
    // which is not a number and fails every comparison with a bound.
    if (x.size() != y.size())
        return 1;
    int differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            // One channel over the bound is enough, and a pixel counts once however many channels
            // differ. Alpha is not looked at.
            if (std::abs(qRed(p[column]) - qRed(q[column])) > kMostLevels ||
                std::abs(qGreen(p[column]) - qGreen(q[column])) > kMostLevels ||
                std::abs(qBlue(p[column]) - qBlue(q[column])) > kMostLevels)
                ++differing;
        }
    }
    return static_cast<double>(differing) / (x.width() * x.height());
}

// Each test gets a folder of its own for plans and exports, and the scenario's picture to draw
// what it expects in this process. The program runs separately and is judged by its exit code, its
// errors and the files it leaves in the folder.
class RoundExports : public ::testing::Test {
  protected:
    // A failed ASSERT in here keeps the test's body from running, so the bodies may use the folder
    // and the picture without checking them again.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // The expected pictures hold text and are drawn in this process, so the fonts are
        // installed before any test draws.
        InstallUiFonts();
        dust_ = ProgramScenarios().Load("de_dust");
        ASSERT_EQ(dust_.status, ScenarioStatus::Loaded);
        // The size bounds of the exports are multiples of this. A file that is not there has size
        // 0, which the check below turns into a failure instead of a bound of nothing.
        jpegBytes_ = QFileInfo(qEnvironmentVariable("KARTOPLAN_BUILD_DIR") +
                               QStringLiteral("/Szenarios/de_dust.jpg"))
                         .size();
        ASSERT_GT(jpegBytes_, 0);
    }

    QString Path(const QString& name) const { return folder_.filePath(name); }

    // The path comes back even when writing failed; the EXPECT marks the test as failed and the
    // program run after it then reports its own trouble. Rounds written under the default name
    // share one path, so a test that needs two plans must name them.
    QString WrittenRound(const Round& round, const QString& name = QStringLiteral("r.kplan")) {
        const QString path = Path(name);
        EXPECT_TRUE(WriteRoundFile(QFile::encodeName(path).toStdString(), round).Ok());
        return path;
    }

    // The program's PNG of each phase.
    std::vector<QImage> PhasePngs(const QString& plan, std::size_t count) {
        std::vector<QImage> pictures;
        for (std::size_t i = 1; i <= count; ++i) {
            const QString out = Path(QStringLiteral("phase%1.png").arg(i));
            const auto run = Kartoplan({QStringLiteral("--export-png"), out, plan,
                                        QStringLiteral("--phase"), QString::number(i)});
            EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
            pictures.push_back(QImage(out));
        }
        return pictures;
    }

    const test::UserDataFolder data_;
    QTemporaryDir folder_;
    ScenarioPicture dust_;
    qint64 jpegBytes_ = 0;
};

TEST_F(RoundExports, PngShowsThePhaseAskedForAndRefusesOthersInOneLine) {
    const Round round = Briefing();
    const QString plan = WrittenRound(round);
    const std::vector<QImage> pngs = PhasePngs(plan, round.phases.size());
    // PNG loses nothing, so the pictures must be equal to the last pixel, with no tolerance. The
    // conversion is needed because QImage also compares the format.
    for (std::size_t i = 0; i < round.phases.size(); ++i) {
        EXPECT_EQ(pngs[i].convertToFormat(QImage::Format_RGB32),
                  BoardPicture(round.phases[i].board, dust_.picture, {}))
            << "phase " << i + 1;
    }
    const auto first = Kartoplan({QStringLiteral("--export-png"), Path("first.png"), plan});
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_EQ(QImage(Path("first.png")), pngs.front()) << "without --phase: the first";

    // A plan whose third line is a note although no phase has begun; the refusal is expected to
    // name that line.
    QFile bad(Path("bad.kplan"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("KARTOPLAN-PLAN 2\r\nscenario de_dust\r\nnote vor der Phase&\r\n");
    bad.close();
    // The arguments of a run that must be refused, and a piece of the one line it has to print.
    struct Case {
        QStringList arguments;
        const char* line;
    };
    // With three phases, 0 and 4 are the numbers just outside the range, and "zwei" is no number
    // at all. The folder "fehlt" is never created, so the last case gets as far as writing and
    // fails there.
    const Case cases[] = {
        {{"--export-png", Path("x.png"), plan, "--phase", "0"}, "--phase 0"},
        {{"--export-png", Path("x.png"), plan, "--phase", "4"}, "Phasen 1 bis 3"},
        {{"--export-png", Path("x.png"), plan, "--phase", "zwei"}, "--phase zwei"},
        {{"--export-gif", Path("x.gif"), "--export-pdf", Path("x.pdf"), plan}, "Nur eine Ausgabe"},
        {{"--export-html", Path("x.html")}, "--export-html braucht den Plan"},
        {{"--export-pdf", Path("x.pdf"), Path("bad.kplan")}, "Zeile 3"},
        {{"--export-gif", Path("fehlt/x.gif"), plan}, "kann nicht gespeichert werden"},
    };
    for (const Case& c : cases) {
        const auto run = Kartoplan(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments.join(' ').toStdString();
        const QStringList lines = OwnLines(run.errors);
        // An ASSERT, because front() below needs a line to be there; it ends the whole test, not
        // just this case.
        ASSERT_EQ(lines.size(), 1) << run.errors.toStdString();
        EXPECT_TRUE(lines.front().contains(QString::fromUtf8(c.line)))
            << lines.front().toStdString();
    }
    // A refused run must not leave a file behind. The x.pdf was asked for twice, by the run with
    // two outputs and by the one with the bad plan.
    EXPECT_FALSE(QFileInfo::exists(Path("x.png")));
    EXPECT_FALSE(QFileInfo::exists(Path("x.pdf")));
}

// --callouts draws the scenario's callouts beneath the lines of the phase, as RoundPictures
// does for every export of the window with "Ortsnamen" on; without it the picture is as before.
TEST_F(RoundExports, CalloutsAreDrawnWhenAsked) {
    const Round round = Briefing();
    const QString plan = WrittenRound(round);
    const auto run = Kartoplan(
        {QStringLiteral("--export-png"), Path("named.png"), plan, QStringLiteral("--callouts")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QImage named = QImage(Path("named.png")).convertToFormat(QImage::Format_RGB32);
    const FactsRead facts = ProgramScenarios().LoadFacts("de_dust");
    ASSERT_TRUE(facts.Ok());
    // Run without --phase, so the program's picture is that of the first phase, index 0 here.
    EXPECT_EQ(named, RoundPictures(round, dust_.picture, facts.value().callouts).Phase(0));
    const QImage plain = BoardPicture(round.phases[0].board, dust_.picture, {});
    // Ties the two ways of drawing together: without callouts RoundPictures must give just what
    // BoardPicture gives.
    EXPECT_EQ(RoundPictures(round, dust_.picture).Phase(0), plain);
    // "Mitte" spans 410..486 x 300..356: its name stands at the middle.
    EXPECT_NE(named.pixel(448, 328), plain.pixel(448, 328));
}

// The map a web page embeds: the bytes of its JPEG data: URL.
QByteArray EmbeddedMap(const QString& page) {
    // Empty when the page can't be opened or holds no such URL. An empty result equals no real
    // map, so the comparisons in the callers then fail.
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const QByteArray start = "\"map\":\"data:image/jpeg;base64,";
    const qsizetype from = bytes.indexOf(start);
    if (from < 0)
        return {};
    const qsizetype data = from + start.size();
    // The data runs up to the next quote, which can't be part of it: base64 has no quote among its
    // characters.
    return QByteArray::fromBase64(bytes.mid(data, bytes.indexOf('"', data) - data));
}

// The web page gets the callouts as the other exports do, drawn into its map once; without
// them its map is the scenario's own file, byte for byte.
TEST_F(RoundExports, WebPageDrawsCalloutsIntoItsMapWhenAsked) {
    const Round round = Briefing();
    const QString plan = WrittenRound(round);
    const auto plainRun = Kartoplan({QStringLiteral("--export-html"), Path("plain.html"), plan});
    ASSERT_EQ(plainRun.exitCode, 0) << plainRun.errors.toStdString();
    const auto namedRun = Kartoplan(
        {QStringLiteral("--export-html"), Path("named.html"), plan, QStringLiteral("--callouts")});
    ASSERT_EQ(namedRun.exitCode, 0) << namedRun.errors.toStdString();
    QFile dust(qEnvironmentVariable("KARTOPLAN_BUILD_DIR") +
               QStringLiteral("/Szenarios/de_dust.jpg"));
    ASSERT_TRUE(dust.open(QIODevice::ReadOnly));
    // Byte for byte, so the map was neither decoded nor compressed anew on its way into the page.
    EXPECT_EQ(EmbeddedMap(Path("plain.html")), dust.readAll());
    // Base64 takes 4 bytes for 3, so a map fills about 4/3 of its JPEG's size. The bound leaves
    // room for a map that grew when compressed again with the names in it, plus 64 KiB for each
    // phase, 192 KiB here.
    EXPECT_LE(QFileInfo(Path("named.html")).size(),
              3 * jpegBytes_ + 64 * 1024 * static_cast<qint64>(round.phases.size()));

    const QImage named = QImage::fromData(EmbeddedMap(Path("named.html")), "JPEG");
    const QImage plain = QImage::fromData(EmbeddedMap(Path("plain.html")), "JPEG");
    const FactsRead facts = ProgramScenarios().LoadFacts("de_dust");
    ASSERT_TRUE(facts.Ok());
    // The map with names went through JPEG again, which shifts colours a little, so it is held to
    // the tolerance and not to equality.
    EXPECT_LE(
        Differing(named, RoundPictures(round, dust_.picture, facts.value().callouts).Backdrop()),
        kMostDiffering);
    // "Mitte" spans 410..486 x 300..356: its name stands at the middle.
    EXPECT_GT(Differing(named.copy(440, 322, 16, 12), plain.copy(440, 322, 16, 12)), 0.25);
}

// Holds a decoded GIF for as long as the object lives. It is the one owner of the giflib handle,
// which the destructor closes, so hand it on by reference and not by copy.
struct GifFile {
    GifFileType* gif = nullptr;
    explicit GifFile(const QString& path) {
        int error = 0;
        gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
        // Opening reads only the header; DGifSlurp reads all frames into SavedImages. When that
        // fails the handle is closed at once and set to null, so a test needs to check only gif,
        // and the destructor won't close it a second time.
        if (gif && DGifSlurp(gif) != GIF_OK) {
            DGifCloseFile(gif, &error);
            gif = nullptr;
        }
    }
    ~GifFile() {
        if (gif)
            DGifCloseFile(gif, nullptr);
    }
};

// Whether a pixel's colour is within kMostLevels of another's in every channel.
bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= kMostLevels &&
           std::abs(qGreen(a) - qGreen(b)) <= kMostLevels &&
           std::abs(qBlue(a) - qBlue(b)) <= kMostLevels;
}

TEST_F(RoundExports, AGifPastItsBoundHoldsItsPhasesWithoutGlides) {
    const Round round = Briefing();
    const RoundPictures pictures(round, dust_.picture, {});
    // Without a practical bound the GIF keeps its glides, and its size tells where the bound has
    // to lie for the second call.
    const std::optional<QByteArray> glides = RoundGif(round, pictures, SIZE_MAX);
    ASSERT_TRUE(glides);
    // One byte less than the GIF with glides needs: the largest bound that it no longer fits.
    const std::optional<QByteArray> held =
        RoundGif(round, pictures, static_cast<std::size_t>(glides->size()) - 1);
    ASSERT_TRUE(held);
    EXPECT_LT(held->size(), glides->size());
    QFile out(Path("held.gif"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(*held);
    // Closed before giflib opens the path, so that all bytes have reached the file.
    out.close();
    const GifFile file(Path("held.gif"));
    ASSERT_NE(file.gif, nullptr);
    // One frame for each phase, so no glide frame is left, and below each of them has the holding
    // time.
    ASSERT_EQ(file.gif->ImageCount, static_cast<int>(round.phases.size()));
    for (int i = 0; i < file.gif->ImageCount; ++i) {
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(file.gif, i, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, kGifHoldCentiseconds);
    }
}

TEST_F(RoundExports, GifHoldsEachPhaseAndGlidesBetweenThemInChangedRectangles) {
    const Round round = Briefing();
    const QString plan = WrittenRound(round);
    const std::vector<QImage> pngs = PhasePngs(plan, round.phases.size());
    // The pixels of the lines, text markers and pointer that the last change takes away or
    // brings: the glide into the last phase shows them fading, not switching at once.
    const ShowSettings itemsOnly{true, false, true};
    // Both pictures are drawn with the same settings, so they differ only by what changed between
    // phases two and three.
    const QImage before = BoardPicture(round.phases[1].board, dust_.picture, itemsOnly);
    const QImage after = BoardPicture(round.phases[2].board, dust_.picture, itemsOnly);
    std::vector<QPoint> fading;
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
            // Pixels that hardly change are left out: they would count as showing the new side
            // from the first glide frame on and blur the shares.
            if (!Near(before.pixel(x, y), after.pixel(x, y)))
                fading.emplace_back(x, y);
        }
    }
    // Enough pixels for a share to mean something; it also rules out a division by zero further
    // down.
    ASSERT_GT(fading.size(), 100u);
    std::vector<double> turned;  // the share of them showing the new side, in each glide frame
    const auto run = Kartoplan({QStringLiteral("--export-gif"), Path("r.gif"), plan});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The bound grows with the phases: for three of them it is nine times the scenario's JPEG.
    EXPECT_LE(QFileInfo(Path("r.gif")).size(),
              3 * jpegBytes_ * static_cast<qint64>(round.phases.size()));

    const GifFile file(Path("r.gif"));
    ASSERT_NE(file.gif, nullptr);
    const int phases = static_cast<int>(round.phases.size());
    // With N glide frames the order is a held frame, N glide frames, a held frame and so on; three
    // phases give 3 + 2 * N frames, and those at 0, N + 1 and 2 * (N + 1) are held.
    ASSERT_EQ(file.gif->ImageCount, phases + (phases - 1) * kGifGlideFrames);
    EXPECT_EQ(file.gif->SWidth, kMapWidth);
    EXPECT_EQ(file.gif->SHeight, kMapHeight + kGifCaptionHeight);
    // The frames put together as a viewer shows them, each left in place.
    QImage shown(file.gif->SWidth, file.gif->SHeight, QImage::Format_RGB32);
    // Frames cover only the rectangle that changed, so the pixels outside it come from the frames
    // before. The loop must take every frame in order and must not clear the picture in between.
    shown.fill(Qt::black);
    int glideTime = 0;
    for (int i = 0; i < file.gif->ImageCount; ++i) {
        const SavedImage& frame = file.gif->SavedImages[i];
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(file.gif, i, &control), GIF_OK);
        const GifImageDesc& d = frame.ImageDesc;
        ASSERT_NE(d.ColorMap, nullptr) << "a palette of its own";
        // The rectangle has to lie inside the GIF's screen, or setPixel below would write outside
        // the picture.
        ASSERT_TRUE(QRect(0, 0, file.gif->SWidth, file.gif->SHeight)
                        .contains(QRect(d.Left, d.Top, d.Width, d.Height)));
        if (i > 0) {
            // Later frames need a transparent colour to mark the pixels of their rectangle that
            // stay as they were.
            EXPECT_NE(control.TransparentColor, NO_TRANSPARENT_COLOR);
        }
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const int index = frame.RasterBits[y * d.Width + x];
                // A transparent pixel keeps what the earlier frames put there. A frame without
                // such a colour has NO_TRANSPARENT_COLOR here, which is negative and so matches no
                // index.
                if (index == control.TransparentColor)
                    continue;
                const GifColorType c = d.ColorMap->Colors[index];
                shown.setPixel(d.Left + x, d.Top + y, qRgb(c.Red, c.Green, c.Blue));
            }
        }
        const bool held = i % (kGifGlideFrames + 1) == 0;
        if (!held) {
            glideTime += control.DelayTime;
            // Only the glide into the last phase is measured, since the fading pixels were taken
            // from that change. With three phases these are the frames after N + 1 and before 2 *
            // (N + 1), which makes N shares.
            if (i > (phases - 2) * (kGifGlideFrames + 1)) {
                const auto shows = std::count_if(fading.begin(), fading.end(), [&](QPoint p) {
                    return Near(shown.pixel(p), after.pixel(p));
                });
                turned.push_back(static_cast<double>(shows) / static_cast<double>(fading.size()));
            }
            continue;
        }
        const int phase = i / (kGifGlideFrames + 1);
        EXPECT_EQ(control.DelayTime, kGifHoldCentiseconds);
        if (phase > 0) {
            // Delays are in hundredths of a second, so the glide frames together take 0.47 s. The
            // sum is set back at each held frame, so every glide is checked by itself.
            EXPECT_EQ(glideTime, 47) << "0.5 s at 15 frames a second";
            EXPECT_LT(d.Width * d.Height, kMapWidth * kMapHeight) << "only what changed";
        }
        glideTime = 0;
        // The caption below the map is cut off, as the PNG has none. A frame has at most 256
        // colours, so the map can only come close to the PNG.
        EXPECT_LE(Differing(shown.copy(0, 0, kMapWidth, kMapHeight), pngs[phase]), kMostDiffering)
            << "phase " << phase + 1;
    }
    ASSERT_EQ(turned.size(), static_cast<std::size_t>(kGifGlideFrames));
    // A switch at one blow would give shares near 0 and then near 1, with none in between.
    const auto between = std::count_if(turned.begin(), turned.end(),
                                       [](double share) { return share > 0.1 && share < 0.9; });
    EXPECT_GE(between, 3) << "a fade in steps, not one switch";
    // The rounding to a palette may turn a few pixels back, so a share may fall by 0.05: after
    // 0.50 a share of 0.46 passes and 0.44 fails.
    for (std::size_t k = 1; k < turned.size(); ++k)
        EXPECT_GE(turned[k], turned[k - 1] - 0.05) << "a fade one way, frame " << k;
}

// A poppler tool's output; empty when it is not installed.
QString Poppler(const QString& tool, const QString& pdf) {
    QProcess process;
    process.start(tool, {pdf});
    // False both when the tool could not be started and when it took more than 20 seconds.
    if (!process.waitForFinished(20000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(RoundExports, PdfHasACoverAndAPagePerPhaseWithTheMapEmbeddedOnce) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdfimages, pdffonts) is not installed";
    const Round round = Briefing();
    const QString plan = WrittenRound(round);
    const auto run = Kartoplan({QStringLiteral("--export-pdf"), Path("r.pdf"), plan});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    const QString info = Poppler(QStringLiteral("pdfinfo"), Path("r.pdf"));
    // Three phases and the cover make four pages.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n"))))
        << info.toStdString();
    EXPECT_TRUE(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+842(\\.\\d+)? x 595"))))
        << "A4 landscape: " << info.toStdString();
    // page num type width height ... object ID: the map on every phase's page, one object.
    QSet<QString> mapObjects;
    int mapsShown = 0;
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), Path("r.pdf")});
    ASSERT_TRUE(images.waitForFinished(20000));
    for (const QString& line : QString::fromUtf8(images.readAllStandardOutput()).split('\n')) {
        const QStringList fields = line.simplified().split(' ');
        // The check of the length comes first, as the list's ruler and its empty last line have
        // fewer fields. The type leaves out the column heads and the masks, and the size leaves
        // out other pictures.
        if (fields.size() > 11 && fields[2] == QStringLiteral("image") &&
            fields[3] == QStringLiteral("896") && fields[4] == QStringLiteral("672")) {
            ++mapsShown;
            mapObjects.insert(fields[10]);
        }
    }
    // The list has a row for each page that shows the map, three here, while the set keeps each
    // object number once; a copy of the map for each page would make the set larger than one.
    EXPECT_EQ(mapsShown, 3);
    EXPECT_EQ(mapObjects.size(), 1) << "the map embedded once";

    const QString fonts = Poppler(QStringLiteral("pdffonts"), Path("r.pdf"));
    // The first two lines are the column heads and the ruler beneath them.
    const QStringList fontLines = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontLines.isEmpty()) << fonts.toStdString();
    for (const QString& line : fontLines) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("Liberation")) ||
                    line.startsWith(QStringLiteral("DejaVu")))
            << "a named scalable face: " << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << "embedded: " << line.toStdString();
    }
}

// The page at a size that shows the whole board, and the board's place in it.
struct OpenPage {
    test::HeadlessBrowser browser;
    QJsonObject board;
};

bool Open(OpenPage& page, const QString& html) {
    // The page sets "shown" to the index of the phase on display, counted from 0. Waiting for '0'
    // means its script has run, so the board is measured only once it is in place.
    if (!page.browser.Open(QUrl::fromLocalFile(html).toString(), 1000, 1000) ||
        !page.browser.WaitFor(QStringLiteral("document.body.dataset.shown === '0'")))
        return false;
    const auto rect = page.browser.Evaluate(QStringLiteral(
        "(() => { const r = document.getElementById('board').getBoundingClientRect();"
        " return {x: r.x, y: r.y, width: r.width, height: r.height}; })()"));
    if (!rect)
        return false;
    page.board = rect->toObject();
    return true;
}

TEST_F(RoundExports, WebPageStepsWithTheArrowKeysAndShowsEachPhaseAsThePng) {
    if (test::HeadlessBrowser::Program().isEmpty())
        GTEST_SKIP() << "chromium-headless-shell is not installed (scripts/install-deps.sh)";
    const Round round = Briefing();
    const QString plan = WrittenRound(round);
    const std::vector<QImage> pngs = PhasePngs(plan, round.phases.size());
    const auto run = Kartoplan({QStringLiteral("--export-html"), Path("r.html"), plan});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_LE(QFileInfo(Path("r.html")).size(),
              3 * jpegBytes_ + 64 * 1024 * static_cast<qint64>(round.phases.size()));

    OpenPage page;
    ASSERT_TRUE(Open(page, Path("r.html"))) << page.browser.Problem().toStdString();
    for (std::size_t i = 0; i < round.phases.size(); ++i) {
        // The first phase is already on display when the page opens, so the key is pressed only
        // from the second on.
        if (i > 0) {
            ASSERT_TRUE(page.browser.PressKey(QStringLiteral("ArrowRight"), 39));
            // The page handles the key in its own time; a picture taken without waiting could
            // still show the phase before.
            ASSERT_TRUE(
                page.browser.WaitFor(QStringLiteral("document.body.dataset.shown === '%1'").arg(i)))
                << page.browser.Problem().toStdString();
        }
        const QImage shot = QImage::fromData(page.browser.Screenshot(page.board));
        // The board is shown at the map's own size, so its pixels can be compared one by one with
        // the PNG's.
        ASSERT_EQ(shot.size(), QSize(kMapWidth, kMapHeight));
        EXPECT_LE(Differing(shot, pngs[i]), kMostDiffering) << "phase " << i + 1;
    }
    // At the last phase, index 2, the first key must change nothing, and the second then leads to
    // 1. If the page counted on to 3, the step back would end at 2 and the wait would fail.
    ASSERT_TRUE(page.browser.PressKey(QStringLiteral("ArrowRight"), 39));
    ASSERT_TRUE(page.browser.PressKey(QStringLiteral("ArrowLeft"), 37));
    ASSERT_TRUE(page.browser.WaitFor(QStringLiteral("document.body.dataset.shown === '1'")))
        << "past the last phase it stays; back one: " << page.browser.Problem().toStdString();
    EXPECT_LE(Differing(QImage::fromData(page.browser.Screenshot(page.board)), pngs[1]),
              kMostDiffering);
}

TEST_F(RoundExports, WebPageShowsMarkupAndScriptOfThePlanAsText) {
    Round round = Briefing();
    // Each text tries another way out of its place: the end of a script, of an attribute in double
    // or single quotes, a comment, and escapes written out as plain characters, which must not be
    // decoded. The numbers differ so that a dialog can be traced to its text.
    const std::vector<std::string> hostile = {
        "</script><img src=x onerror=alert(1)>", "\"><img src=x onerror=alert(2)>",
        "'><svg onload=alert(3)>", "<!--<script>alert(4)</script>", "\\u003c/script> \\u2028"};
    round.phases[0].name = "\"><img src=x onerror=alert(5)>";
    round.phases[1].name = "'><svg/onload=alert(6)>";
    round.phases[2].name = "</script><b>7";
    round.phases[0].note = hostile[0] + "\n" + hostile[3];
    round.phases[1].note = ToWire(QStringLiteral("Zäh „still“ ") + FromWire(hostile[4]));
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        const int y = 100 + 30 * static_cast<int>(i);
        // Added to the first phase only; the other boards were copied before and keep their texts.
        round.phases[0].board.texts.push_back({hostile[i], 100, y, 150, y + 10, "5"});
    }
    round.phases[0].board.positions[0].name = "<img src=x onerror=alert(8)>";
    const QString plan = WrittenRound(round);
    const auto run = Kartoplan({QStringLiteral("--export-html"), Path("h.html"), plan});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QFile file(Path("h.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Looks at the raw file, before a browser parses it, so these checks run even where no browser
    // is installed.
    for (const char* markup : {"<img", "<svg", "<b>", "<!--<", "alert(1)>"})
        EXPECT_FALSE(bytes.contains(markup)) << markup;
    // The one script is the page's own.
    EXPECT_EQ(bytes.count("<script"), 1);
    EXPECT_TRUE(
        bytes.contains("Content-Security-Policy\" content=\"default-src 'none'; img-src data:"));
    EXPECT_TRUE(bytes.contains("Zäh „still“")) << "converted to UTF-8";
    for (const char* drawnText : {"fillText", "strokeText", "<text"})
        EXPECT_FALSE(bytes.contains(drawnText)) << "labels are outlines: " << drawnText;

    if (test::HeadlessBrowser::Program().isEmpty())
        GTEST_SKIP() << "chromium-headless-shell is not installed (scripts/install-deps.sh)";
    OpenPage page;
    ASSERT_TRUE(Open(page, Path("h.html"))) << page.browser.Problem().toStdString();
    const auto text = [&](const QString& script) {
        const auto value = page.browser.Evaluate(script);
        // An evaluation that failed gives an invalid QVariant, which reads as 0, false or empty,
        // so the checks that expect a value fail.
        return value ? value->toVariant() : QVariant();
    };
    EXPECT_EQ(
        text(QStringLiteral("document.querySelectorAll('img, svg, b, iframe, object').length"))
            .toInt(),
        0);
    EXPECT_EQ(text(QStringLiteral("document.scripts.length")).toInt(), 1);
    // The expected captions come from the same function the exports use, with the phase's index
    // from 0, so the test covers the names being shown as they are, not the wording.
    QStringList captions, notes;
    for (std::size_t i = 0; i < round.phases.size(); ++i)
        captions << PhaseCaption(round.phases[i], i);
    EXPECT_EQ(text(QStringLiteral(
                       "[...document.querySelectorAll('#phases button')].map(b => b.textContent)"))
                  .toStringList(),
              captions);
    EXPECT_EQ(
        text(QStringLiteral("[...document.querySelectorAll('#phases button')].map(b => b.title)"))
            .toStringList(),
        captions);
    EXPECT_EQ(text(QStringLiteral("document.getElementById('note').textContent")).toString(),
              FromWire(round.phases[0].note));
    // All 46 texts of the first phase in the plan's order: the 41 of the briefing and the five
    // added above.
    QStringList labels;
    for (const TextEntry& t : round.phases[0].board.texts)
        labels << FromWire(t.text);
    EXPECT_EQ(
        text(QStringLiteral("[...document.querySelectorAll('#labels li')].map(l => l.textContent)"))
            .toStringList(),
        labels);
    // Each label once, as outlines of its characters in SVG path data (moves and lines only:
    // the traced pixels of the bitmap face), every character's outline once.
    EXPECT_TRUE(
        text(QStringLiteral(
                 "round.runs.length === round.labels.length &&"
                 " new Set(round.labels).size === round.labels.length &&"
                 " round.phases.every(p => p.texts.every(t => round.runs[t[5]].length > 0)) &&"
                 " round.runs.every(r => r.every((v, k) => k % 2 || round.glyphs[v] !== '')) &&"
                 " round.glyphs.every(d => /^(M-?\\d+ -?\\d+(L-?\\d+ -?\\d+)*)*$/.test(d))"))
            .toBool());
    // The second phase has its own note and name, so the checks are made again after a step, when
    // the script has put new texts in.
    ASSERT_TRUE(page.browser.PressKey(QStringLiteral("ArrowRight"), 39));
    ASSERT_TRUE(page.browser.WaitFor(QStringLiteral("document.body.dataset.shown === '1'")));
    EXPECT_EQ(text(QStringLiteral("document.getElementById('note').textContent")).toString(),
              FromWire(round.phases[1].note));
    EXPECT_EQ(text(QStringLiteral("document.querySelectorAll('img, svg, b').length")).toInt(), 0);
    // A dialog leaves no trace in the document, so the browser's events are searched for one. This
    // comes last to cover everything done with the page up to here.
    EXPECT_FALSE(
        page.browser.EventMethods().contains(QStringLiteral("Page.javascriptDialogOpening")))
        << "no alert";
}

}  // namespace
