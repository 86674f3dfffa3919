// Pictures made scenarios without a window: any picture Qt reads in the four formats, fitted
// into the map keeping its proportions on black, stored as a JPEG in the user's pool and
// loadable from there; refused outright when it is no such picture, claims too many pixels, is
// a JPEG too costly to decode or is too large a file, and never stored under a name the rules
// refuse. Also the name's rules as the user meets them, the proposal made of a file name, and the
// name dialog.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <array>

#include "map/ui/map_items.h"
#include "map/ui/scenario_import.h"
#include "map/ui/scenario_name.h"
#include "map/ui/scenario_name_dialog.h"
#include "support/halves_picture.h"
#include "support/message_box_answerer.h"
#include "support/problem_of.h"
#include "support/progressive_jpeg.h"
#include "support/qt_printers.h"
#include "support/typing.h"

namespace kartoplan {
namespace {

using test::Halves;
using test::NearColor;
using test::ProblemOf;

// The format comes from the argument alone, as no file name is involved. Besides the four accepted
// formats it also makes the PPM that the import has to refuse.
QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// The checksum PNG uses, worked out bit by bit from the lowest. The term 0u - (crc & 1u) is all
// ones when the lowest bit is set and zero otherwise, so the polynomial is mixed in only for a set
// bit. The register starts as all ones and is inverted at the end; both belong to the standard.
uint32_t Crc32(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four bytes that must already exist, the highest first, which is PNG's order. With
// 30000, which is 0x7530, the shifts by 24, 16, 8 and 0 give 00 00 75 30.
void PutBigEndian(QByteArray& bytes, qsizetype at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A small PNG whose header, checksum and all, claims width x height pixels.
QByteArray PngClaiming(uint32_t width, uint32_t height) {
    QByteArray png = Encoded(Halves(8, 8), "PNG");
    // The signature (8 bytes), then IHDR: length, type, width, height, ..., CRC at 29.
    PutBigEndian(png, 16, width);
    PutBigEndian(png, 20, height);
    // Comes after both sizes are written, because the checksum covers them: 4 bytes of type and 13
    // of data, 17 bytes from offset 12. With the old checksum a reader could refuse the header as
    // damaged, and the test would not reach the pixel limit. The image data stays that of the 8 x
    // 8 picture, so the file is tiny whatever it claims.
    PutBigEndian(png, 29, Crc32(png.mid(12, 17)));
    return png;
}

// A grey progressive JPEG of width x height in `scans` scans.
QByteArray Jpeg(int width, int height, int scans) {
    // QByteArray copies the bytes it is given here, so the result outlives the local buffer.
    const auto bytes = test::ProgressiveJpeg(width, height, scans);
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

// Gives each test a pool of its own under a temporary folder. The user's, the installation's and
// the cache folder are only paths at first; a test that needs one to exist creates it, which lets
// others check that nothing was created.
class ScenarioImportTest : public ::testing::Test {
  protected:
    // The file is closed when the function returns, so the bytes are on disk before the caller
    // uses the path. Folders are not created: a name with a folder in it needs that folder to
    // exist.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = folder_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The pool takes standard paths, so the name is first put into the encoding Qt uses for file
    // names on this platform.
    static std::filesystem::path Fs(const QString& path) {
        return QFile::encodeName(path).toStdString();
    }
    // Hidden entries and folders are listed too, so a temporary file left behind by a write would
    // show up.
    QStringList PoolFiles() const {
        return QDir(userFolder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Must stay the first member, since the paths and the pool below are initialised from it in
    // this order.
    QTemporaryDir folder_;
    const QString userFolder_ = folder_.filePath(QStringLiteral("user/kartoplan/Szenarios"));
    const QString installFolder_ = folder_.filePath(QStringLiteral("install"));
    const QString cacheFolder_ = folder_.filePath(QStringLiteral("cache/kartoplan/pictures"));
    ScenarioPool pool_{Fs(userFolder_), Fs(installFolder_), Fs(cacheFolder_)};
};

TEST_F(ScenarioImportTest, ReadsEachOfTheFourFormats) {
    const QImage picture = Halves(120, 60);
    for (const char* format : {"PNG", "JPEG", "BMP", "WEBP"}) {
        SCOPED_TRACE(format);
        // The content decides, not the file name.
        const QString path =
            Write(QStringLiteral("picture.%1").arg(format), Encoded(picture, format));
        const auto read = ReadImportPicture(path);
        ASSERT_TRUE(read.Ok()) << read.problem().toStdString();
        const QImage& image = read.value();
        EXPECT_EQ(image.size(), QSize(120, 60));
        // The colours are compared loosely because JPEG does not keep them exactly. The points at
        // 10 and 110 lie well away from the seam at 60, where the halves may blend.
        EXPECT_TRUE(NearColor(image.pixelColor(10, 30), Qt::red));
        EXPECT_TRUE(NearColor(image.pixelColor(110, 30), Qt::blue));
    }
}

// Larger than what travels, in more scans than a transferred picture may have at that size.
TEST_F(ScenarioImportTest, ReadsALargeProgressiveJpeg) {
    // The counterpart that is refused stands in the next test: 65 scans at 4096 x 4096.
    const auto read = ReadImportPicture(Write(QStringLiteral("large.jpg"), Jpeg(2400, 1800, 40)));
    ASSERT_TRUE(read.Ok()) << read.problem().toStdString();
    EXPECT_EQ(read.value().size(), QSize(2400, 1800));
}

TEST_F(ScenarioImportTest, RefusesWhatIsNoPictureOrTooLarge) {
    const QByteArray png = Encoded(Halves(64, 64), "PNG");
    // One byte over the limit, and with no PNG signature in it. The reason expected is
    // nevertheless the size, so the size has to be looked at before the content.
    QFile sparse(folder_.filePath(QStringLiteral("sparse.png")));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(kMaxImportFileBytes + 1));  // a hole, not 64 MiB written
    sparse.close();
    // Exists and ends in .png but is no file, which must give the same reason as a path where
    // nothing is.
    QDir().mkpath(folder_.filePath(QStringLiteral("folder.png")));
    struct Case {
        const char* what;
        QString path;
        const char* reason;
    };
    // The files are written while the table is initialised, so all are there before the loop. The
    // cut PNG still has its signature, so it counts as a PNG and fails only when decoded. 30000 x
    // 30000 are 900 million pixels, far over the limit, while the 8192 x 8192 tried after the loop
    // are 67,108,864 and must pass the size check.
    const Case cases[] = {
        {"text", Write(QStringLiteral("text.png"), "this is no picture"),
         "kein PNG-, JPEG-, BMP- oder WebP-Bild"},
        {"empty", Write(QStringLiteral("empty.png"), {}), "kein PNG-, JPEG-, BMP- oder WebP-Bild"},
        {"another format", Write(QStringLiteral("a.png"), Encoded(Halves(8, 8), "PPM")),
         "kein PNG-, JPEG-, BMP- oder WebP-Bild"},
        {"a cut PNG", Write(QStringLiteral("cut.png"), png.left(png.size() / 2)), "nicht lesbar"},
        {"a PNG claiming gigabytes", Write(QStringLiteral("huge.png"), PngClaiming(30000, 30000)),
         "mit 30000 × 30000 Pixeln zu groß (höchstens 67 Millionen Pixel)"},
        {"a file over the limit", sparse.fileName(), "größer als 64 MiB"},
        {"a JPEG too costly to decode", Write(QStringLiteral("bomb.jpg"), Jpeg(4096, 4096, 65)),
         "zu viele Bilddurchgänge (65 bei 4096 x 4096 Pixeln)"},
        {"a folder", folder_.filePath(QStringLiteral("folder.png")), "keine Datei"},
        {"nothing", folder_.filePath(QStringLiteral("missing.png")), "keine Datei"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = ReadImportPicture(c.path);
        ASSERT_FALSE(read.Ok());
        // Only the beginning is compared, so the reader may add details after the reason.
        EXPECT_TRUE(read.problem().startsWith(QString::fromUtf8(c.reason)))
            << read.problem().toStdString();
    }
    // Just within the pixel limit is only a matter of memory, not refused by the header.
    EXPECT_FALSE(
        ProblemOf(ReadImportPicture(Write(QStringLiteral("edge.png"), PngClaiming(8192, 8192))))
            .value_or(QString())
            .contains(QStringLiteral("zu groß")));
}

TEST_F(ScenarioImportTest, FittingKeepsTheProportionsOnBlack) {
    struct Case {
        const char* what;
        QImage picture;
        QRect covered;  // where the picture lands on the map
    };
    // The smaller of 896 / width and 672 / height is the factor, and the rest is split evenly. For
    // 200 x 100 that is 4.48, giving 896 x 448 with (672 - 448) / 2 = 112 rows above. For 100 x
    // 400 it is 1.68, giving 168 x 672 with 364 columns to the left. The line of 20000 x 2 would
    // shrink to a height of 0.09 and is kept at one pixel, as is the column's width.
    const Case cases[] = {
        {"wide", Halves(200, 100), QRect(0, 112, 896, 448)},
        {"tall", Halves(100, 400), QRect(364, 0, 168, 672)},
        {"the map's own shape, larger", Halves(1792, 1344), QRect(0, 0, 896, 672)},
        {"tiny", Halves(2, 1), QRect(0, 112, 896, 448)},
        {"a line", Halves(20000, 2), QRect(0, 335, 896, 1)},
        {"a column", Halves(2, 20000), QRect(447, 0, 1, 672)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage fitted = FitIntoMap(c.picture);
        ASSERT_EQ(fitted.size(), QSize(kMapWidth, kMapHeight));
        const QRect& r = c.covered;
        const int middle = r.top() + r.height() / 2;
        // QRect's bottomRight() is the last pixel inside, so these two corners show that the
        // picture reaches the edges of the expected rectangle.
        for (const QPoint inside : {r.topLeft(), r.bottomRight()}) {
            EXPECT_NE(fitted.pixelColor(inside), QColor(Qt::black))
                << inside.x() << "," << inside.y();
        }
        // The column is one pixel wide and has no separate left and right half to look at.
        if (r.width() > 1) {
            EXPECT_TRUE(NearColor(fitted.pixelColor(r.left(), middle), Qt::red));
            EXPECT_TRUE(NearColor(fitted.pixelColor(r.right(), middle), Qt::blue));
        }
        // The pixels directly beside the four edges, which must be black. Together with the
        // corners above they fix the rectangle to the pixel.
        for (const QPoint outside :
             {QPoint(r.left() - 1, middle), QPoint(r.right() + 1, middle),
              QPoint(r.center().x(), r.top() - 1), QPoint(r.center().x(), r.bottom() + 1)}) {
            // Where the picture touches the map's border, the neighbour lies off the map. The wide
            // picture skips x = -1 and x = 896 this way and checks rows 111 and 560.
            if (fitted.rect().contains(outside)) {
                EXPECT_EQ(fitted.pixelColor(outside), QColor(Qt::black))
                    << outside.x() << "," << outside.y();
            }
        }
    }
    // What is transparent shows the black beneath.
    QImage clear(40, 30, QImage::Format_ARGB32);
    // A new QImage starts with undefined pixels, so it is cleared before the white half is
    // painted.
    clear.fill(Qt::transparent);
    // The painter is a temporary and ends with this statement, so the painting is finished before
    // the image is read. 40 x 30 is enlarged 22.4 times, which puts the white half on columns 0 to
    // 447 and leaves the transparent half from 448 on.
    QPainter(&clear).fillRect(0, 0, 20, 30, Qt::white);
    const QImage fitted = FitIntoMap(clear);
    EXPECT_EQ(fitted.pixelColor(100, 336), QColor(Qt::white));
    EXPECT_EQ(fitted.pixelColor(800, 336), QColor(Qt::black));
}

TEST_F(ScenarioImportTest, StoresAJpegInTheUsersPoolThatLoadsBack) {
    // Storing has to create the folder itself, so it must not exist yet.
    ASSERT_FALSE(QDir(userFolder_).exists());
    // Scenario names are passed as Windows-1252 bytes, where \xDC is "Ü". The literal is split
    // because the "b" that follows is a hex digit and would otherwise be read as part of the
    // escape.
    ASSERT_EQ(ProblemOf(StoreScenarioPicture(pool_,
                                             "Eigene \xDC"
                                             "bung",
                                             FitIntoMap(Halves(400, 300)))),
              std::nullopt);
    EXPECT_EQ(PoolFiles(), QStringList{QStringLiteral("Eigene Übung.jpg")});
    ScenarioPicture loaded = pool_.Load(
        "Eigene \xDC"
        "bung");
    ASSERT_EQ(loaded.status, ScenarioStatus::Loaded) << loaded.problem;
    EXPECT_EQ(loaded.picture.width, kMapWidth);
    EXPECT_EQ(loaded.picture.height, kMapHeight);
    // Pixels lie row after row, so y * width + x finds one. Row 336 is the middle, and column 100
    // is in the left half, which is red.
    EXPECT_TRUE(NearColor(QColor::fromRgb(loaded.picture.pixels[336 * kMapWidth + 100]), Qt::red));

    // Stored again, the picture is replaced whole, with nothing left beside it.
    ASSERT_EQ(ProblemOf(StoreScenarioPicture(pool_,
                                             "Eigene \xDC"
                                             "bung",
                                             FitIntoMap(Halves(2, 1)))),
              std::nullopt);
    EXPECT_EQ(PoolFiles(), QStringList{QStringLiteral("Eigene Übung.jpg")});
    loaded = pool_.Load(
        "Eigene \xDC"
        "bung");
    // The 2 x 1 picture covers rows 112 to 559, so row 50 is now in the black band. The first
    // picture filled the whole map, so black here can only come from the second.
    EXPECT_EQ(QColor::fromRgb(loaded.picture.pixels[50 * kMapWidth + 448]), QColor(Qt::black));
}

TEST_F(ScenarioImportTest, StoresNothingUnderARefusedNameOrWhereNoFolderCanBe) {
    const QImage fitted = FitIntoMap(Halves(40, 30));
    // "../outside" would also lead out of the pool's folder; the others hold a separator, are
    // empty, begin with a dot or hold "&".
    for (const char* name : {"../outside", "a/b", "", ".hidden", "a&b"}) {
        EXPECT_FALSE(StoreScenarioPicture(pool_, name, fitted).Ok()) << name;
    }
    // The name is refused before anything is created, not even the pool's folder. The listing
    // below extends this to the whole temporary folder, which also covers where "../outside" would
    // have led.
    EXPECT_FALSE(QDir(userFolder_).exists());
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());

    // A plain file in the place of the parent folder keeps the pool's folder from being created,
    // whatever rights the test runs with.
    const QString file = Write(QStringLiteral("a file"), "x");
    const ScenarioPool blocked(Fs(file + QStringLiteral("/Szenarios")), Fs(installFolder_),
                               Fs(cacheFolder_));
    // The name itself keeps the rules, so the folder is the only thing that can fail.
    const std::optional<QString> failed = ProblemOf(StoreScenarioPicture(blocked, "gut", fitted));
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->contains(QStringLiteral("kann nicht angelegt werden")))
        << failed->toStdString();

    // A folder under the picture's name stays, as every writer leaves one.
    ASSERT_TRUE(QDir().mkpath(userFolder_ + QStringLiteral("/ordner.jpg")));
    // The picture would be stored as ordner.jpg, exactly where the folder stands.
    const std::optional<QString> refused = ProblemOf(StoreScenarioPicture(pool_, "ordner", fitted));
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, QStringLiteral("dort ist ein Ordner, keine gewöhnliche Datei; er bleibt, "
                                       "wie er ist"));
    EXPECT_TRUE(QFileInfo(userFolder_ + QStringLiteral("/ordner.jpg")).isDir());
}

TEST(ScenarioNames, RulesAsTheUserMeetsThem) {
    struct Case {
        QString name;
        const char* refusal;  // nullptr when the name is taken
    };
    // 64 characters are still taken and 65 are not. "€" is part of Windows-1252 while "№" is not,
    // so what counts is that encoding and not whether a character is ASCII.
    const Case cases[] = {
        {QStringLiteral("de_dust"), nullptr},
        {QStringLiteral("Kellerbüro €5"), nullptr},
        {QString(64, QLatin1Char('n')), nullptr},
        {QString(65, QLatin1Char('n')), "ist länger als 64 Zeichen"},
        {QString(), "Das Szenario braucht einen Namen."},
        {QStringLiteral("a/b"), "enthält eines der Zeichen \\ / : &"},
        {QStringLiteral("Rush&B"), "enthält eines der Zeichen"},
        {QStringLiteral("C:x"), "enthält eines der Zeichen"},
        {QStringLiteral(".versteckt"), "beginnt mit einem Punkt"},
        {QStringLiteral("日本"), "das Windows-1252 nicht kennt"},
        {QStringLiteral("Karte №5"), "das Windows-1252 nicht kennt"},
        {QStringLiteral("tab\there"), "enthält ein Steuerzeichen"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> refusal = ScenarioNameRefusal(c.name);
        if (c.refusal == nullptr) {
            EXPECT_EQ(refusal, std::nullopt) << c.name.toStdString();
            continue;
        }
        ASSERT_TRUE(refusal) << c.name.toStdString();
        EXPECT_TRUE(refusal->contains(QString::fromUtf8(c.refusal))) << refusal->toStdString();
        // The message for an empty name has nothing to quote; the others must show the name in
        // quotation marks.
        if (!c.name.isEmpty()) {
            EXPECT_TRUE(refusal->contains(QLatin1Char('"') + c.name + QLatin1Char('"')))
                << "names the refused name: " << refusal->toStdString();
        }
    }
}

TEST(ScenarioNames, ProposalsFromFileNamesKeepTheRules) {
    // Forbidden characters are dropped, not replaced, and spaces and dots go from the front in any
    // mixture, as ". . x" shows. The last case fixes the order: cutting 63 letters, a space and
    // "y" to 64 leaves the space at the end, which must then be trimmed too, leaving 63. A name
    // with nothing usable gives an empty proposal.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Mein Bild"), QStringLiteral("Mein Bild")},
        {QStringLiteral("  a:b/c\\d&e  "), QStringLiteral("abcde")},
        {QStringLiteral("...versteckt"), QStringLiteral("versteckt")},
        {QStringLiteral(". . x"), QStringLiteral("x")},
        {QStringLiteral("Straße №5"), QStringLiteral("Straße 5")},
        {QStringLiteral("日本地図"), QString()},
        {QString(100, QLatin1Char('x')), QString(64, QLatin1Char('x'))},
        {QString(63, QLatin1Char('x')) + QStringLiteral(" y"), QString(63, QLatin1Char('x'))},
    };
    for (const auto& [base, proposal] : cases) {
        EXPECT_EQ(ProposedScenarioName(base), proposal) << base.toStdString();
        // An empty proposal is allowed though the rules refuse an empty name: the user then has to
        // type one.
        if (!proposal.isEmpty()) {
            EXPECT_EQ(ScenarioNameRefusal(proposal), std::nullopt) << proposal.toStdString();
        }
    }
}

TEST_F(ScenarioImportTest, AChosenFileIsAScenarioOnlyInThePoolsFolders) {
    // Write() does not create folders, so they must exist before the table below is initialised.
    for (const QString& folder : {userFolder_, installFolder_})
        QDir().mkpath(folder);
    const QByteArray jpeg = Encoded(Halves(8, 8), "JPEG");
    const QString outside = folder_.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(outside);
    struct Case {
        QString path;
        std::optional<std::string> name;
    };
    // A name is given back only for an existing file directly in one of the two folders, ending in
    // a lower-case .jpg and named within the rules. It comes as Windows-1252, so "ü" is \xFC. The
    // path with ".." leads to the de_dust.jpg written two entries earlier and must be recognised
    // once it is resolved.
    const Case cases[] = {
        {Write(QStringLiteral("user/kartoplan/Szenarios/eigen.jpg"), jpeg), "eigen"},
        {Write(QStringLiteral("install/de_dust.jpg"), jpeg), "de_dust"},
        {Write(QStringLiteral("install/D\u00fcne.jpg"), jpeg), "D\xFCne"},
        {installFolder_ + QStringLiteral("/../install/de_dust.jpg"), "de_dust"},
        {Write(QStringLiteral("elsewhere/fremd.jpg"), jpeg), std::nullopt},
        {Write(QStringLiteral("install/bild.png"), jpeg), std::nullopt},
        {Write(QStringLiteral("install/GROSS.JPG"), jpeg), std::nullopt},
        {Write(QStringLiteral("install/a&b.jpg"), jpeg), std::nullopt},
        {Write(QStringLiteral("install/日本.jpg"), jpeg), std::nullopt},
        {installFolder_ + QStringLiteral("/missing.jpg"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScenarioNameOfFile(pool_, c.path), c.name) << c.path.toStdString();
}

// The dialog is shown with show() and not run in its own event loop, so the test itself sends the
// keys and clicks and looks at the dialog in between.
class SceneNameDialog : public ::testing::Test {
  protected:
    void Open(const QString& proposed) {
        dialog_ = std::make_unique<TfrmSceneName>(proposed);
        dialog_->show();
        dialog_->activateWindow();
        // The focus and the key presses checked later depend on the window being active, which the
        // platform may grant only after a while.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    }
    QLineEdit* Field() { return dialog_->findChild<QLineEdit*>(QStringLiteral("edi_name")); }

    std::unique_ptr<TfrmSceneName> dialog_;
};

TEST_F(SceneNameDialog, ProposesTheNameAndKeepsRefusedNamesOut) {
    Open(QStringLiteral("Mein Bild"));
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Szenario importieren"));
    ASSERT_NE(Field(), nullptr);
    EXPECT_EQ(Field()->text(), QStringLiteral("Mein Bild"));
    EXPECT_EQ(Field()->selectedText(), QStringLiteral("Mein Bild"));  // typing replaces it
    EXPECT_EQ(dialog_->focusWidget(), Field());

    // The proposal is still selected, so the first letter replaces it. Of the eleven characters
    // typed, the five letters a to e remain and the forbidden ones never get into the field.
    test::TypeText(Field(), QStringLiteral("a/b:c&d\\e日"));
    EXPECT_EQ(Field()->text(), QStringLiteral("abcde"));
    // Text set by code is cut as well, to the 64 characters the rules allow.
    Field()->setText(QString(80, QLatin1Char('x')));
    EXPECT_EQ(Field()->text().size(), 64);

    struct Case {
        QString text;
        const char* message;
    };
    // Spaces and dots are allowed within a name, so the field cannot keep these out while typing.
    // They are refused only when Return is pressed, and three spaces count as no name at all.
    const Case refused[] = {
        {QStringLiteral("   "), "Das Szenario braucht einen Namen."},
        {QStringLiteral(".x"), "Der Name \".x\" beginnt mit einem Punkt."},
    };
    for (const Case& c : refused) {
        Field()->setText(c.text);
        // Has to exist before the key press, because the message box opens while the key is being
        // handled. A new one in each round makes Seen() count only that round's box.
        test::MessageBoxAnswerer answerer;
        QTest::keyClick(Field(), Qt::Key_Return);
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].title, "Fehler");
        EXPECT_EQ(answerer.Seen()[0].text, QString::fromUtf8(c.message));
        EXPECT_TRUE(dialog_->isVisible());
        // 0 is also the result of a dialog that was never finished, so together with the check
        // that it is visible this shows that it stayed open.
        EXPECT_EQ(dialog_->result(), 0);
    }

    Field()->setText(QStringLiteral("  Eigene Karte "));
    QTest::keyClick(Field(), Qt::Key_Return);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    // The spaces around the name are removed by Name(), not by the caller.
    EXPECT_EQ(dialog_->Name(), QStringLiteral("Eigene Karte"));
}

TEST_F(SceneNameDialog, CancelTakesNoName) {
    Open(QStringLiteral("x"));
    QTest::mouseClick(dialog_->findChild<QPushButton*>(QStringLiteral("btnCancel")),
                      Qt::LeftButton);
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
}

}  // namespace
}  // namespace kartoplan
