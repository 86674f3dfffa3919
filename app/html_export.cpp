#include "app/html_export.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainterPath>
#include <map>

#include "app/round_caption.h"
#include "map/ui/kind_colors.h"
#include "map/ui/map_items.h"
#include "map/ui/map_label_font.h"
#include "map/ui/map_painter.h"
#include "map/ui/map_view.h"
#include "map/ui/marker_pictures.h"
#include "platform/text/qt_text.h"

// The page's template lives in a static library; naming its resource keeps the linker from
// dropping it.
static void InitExportResources() {
    Q_INIT_RESOURCE(export);
}

namespace kartoplan {
namespace {

QString PngUrl(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// A traced outline (MapLabelFont::Outline: corners on whole map pixels, no curves) as SVG
// path data, which a canvas fills as Path2D (non-zero, as Qt fills it).
QString PathData(const QPainterPath& path) {
    QString data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        data += QLatin1Char(e.isMoveTo() ? 'M' : 'L') + QString::number(qRound(e.x)) +
                QLatin1Char(' ') + QString::number(qRound(e.y));
    }
    return data;
}

// The labels of the text markers as outlines of the map's label face, so the page needs no
// font and its labels stay sharp when the browser zooms: each character's outline once, each
// label once as its characters and their places on the baseline.
class Labels {
  public:
    // The index of the label and the left end of its baseline on the map.
    std::pair<int, QPoint> Of(const MapText& marker) {
        const QRect place = places_.Of(marker);
        const QPoint baseline(place.left(), place.top() + places_.Font().Metrics().ascent());
        auto [found, added] = index_.try_emplace(marker.text, static_cast<int>(texts_.size()));
        if (added) {
            runs_.append(Run(marker.text));
            texts_.append(marker.text);
        }
        return {found->second, baseline};
    }
    const QJsonArray& Glyphs() const { return glyphs_; }
    const QJsonArray& Runs() const { return runs_; }
    const QJsonArray& Texts() const { return texts_; }

  private:
    // [glyph, x, glyph, x ...]: the characters with an outline, each where the layout puts it.
    QJsonArray Run(const QString& text) {
        const MapLabelFont& font = places_.Font();
        QJsonArray run;
        for (qsizetype i = 0; i < text.size(); ++i) {
            auto [found, added] = glyphIndex_.try_emplace(text[i], glyphs_.size());
            if (added) {
                const QPainterPath outline = font.Outline(QString(text[i]));
                glyphs_.append(outline.isEmpty() ? QString() : PathData(outline));
            }
            if (glyphs_[found->second].toString().isEmpty())
                continue;
            run << static_cast<qint64>(found->second)
                << font.Metrics().horizontalAdvance(text.left(i));
        }
        return run;
    }

    TextLabels places_;
    std::map<QString, int> index_;
    std::map<QChar, qsizetype> glyphIndex_;
    QJsonArray glyphs_;  // SVG path data, empty for a character without an outline
    QJsonArray runs_;
    QJsonArray texts_;
};

class Sprites {
  public:
    int Of(const PositionEntry& position) {
        const QString name = FromWire(position.name);
        auto [found, added] =
            index_.try_emplace({name, position.IsCT()}, static_cast<int>(urls_.size()));
        if (added)
            urls_.append(PngUrl(MarkerPicture(name, position.IsCT(), 1.0)));
        return found->second;
    }
    const QJsonArray& Urls() const { return urls_; }

  private:
    std::map<std::pair<QString, bool>, int> index_;
    QJsonArray urls_;
};

QJsonArray Numbers(std::initializer_list<qint64> values) {
    QJsonArray array;
    for (const qint64 value : values)
        array.append(value);
    return array;
}

// The lines of every phase in one table, each line once however many phases hold it (a phase
// is most often a copy of the one before); a phase names its lines as runs of the table.
class LineTable {
  public:
    // [start, count, start, count ...] of the phase's lines, in their order.
    QJsonArray Runs(const std::vector<LineEntry>& lines) {
        QJsonArray runs;
        qint64 start = -1, count = 0;
        for (const LineEntry& line : lines) {
            const auto [found, added] = index_.try_emplace(line.Format(), index_.size());
            if (added) {
                const auto colour = colours_.try_emplace(KindColor(line.kind), colours_.size());
                for (const qint64 value : {qint64{line.x1}, qint64{line.y1}, qint64{line.x2},
                                           qint64{line.y2}, qint64(colour.first->second)})
                    table_.append(value);
            }
            const auto at = static_cast<qint64>(found->second);
            if (count > 0 && at == start + count) {
                ++count;
                continue;
            }
            if (count > 0)
                runs << start << count;
            start = at;
            count = 1;
        }
        if (count > 0)
            runs << start << count;
        return runs;
    }
    const QJsonArray& Table() const { return table_; }
    QJsonArray Colours() const {
        QJsonArray colours;
        std::vector<QRgb> byIndex(colours_.size());
        for (const auto& [colour, index] : colours_)
            byIndex[index] = colour;
        for (const QRgb colour : byIndex)
            colours.append(static_cast<qint64>(colour & 0xFFFFFF));
        return colours;
    }

  private:
    std::map<std::string, std::size_t> index_;
    std::map<QRgb, std::size_t> colours_;
    QJsonArray table_;  // x1, y1, x2, y2, colour index; five numbers a line
};

QJsonObject PhaseJson(const Phase& phase, std::size_t index, LineTable& lineTable, Labels& labels,
                      Sprites& sprites) {
    QJsonArray texts;
    for (const TextEntry& t : phase.board.texts) {
        const MapText marker{FromWire(t.text), QPoint(t.x1, t.y1), QPoint(t.x2, t.y2),
                             KindColor(t.kind)};
        const auto [label, baseline] = labels.Of(marker);
        texts.append(Numbers(
            {t.x1, t.y1, t.x2, t.y2, marker.color & 0xFFFFFF, label, baseline.x(), baseline.y()}));
    }
    QJsonArray positions;
    for (const PositionEntry& p : phase.board.positions) {
        QJsonArray entry = Numbers({sprites.Of(p), p.x, p.y});
        entry.append(FromWire(p.name));
        entry.append(p.IsCT());
        positions.append(entry);
    }
    QJsonObject json{{QStringLiteral("caption"), PhaseCaption(phase, index)},
                     {QStringLiteral("note"), FromWire(phase.note)},
                     {QStringLiteral("lines"), lineTable.Runs(phase.board.lines)},
                     {QStringLiteral("texts"), texts},
                     {QStringLiteral("positions"), positions}};
    if (phase.board.pointer)
        json.insert(QStringLiteral("pointer"),
                    Numbers({phase.board.pointer->x, phase.board.pointer->y}));
    return json;
}

// The page's template with each @NAME@ of it replaced, in one pass over the template alone, so
// a value that holds such a word stays as it is.
QByteArray FilledTemplate(const std::map<QByteArray, QByteArray>& values) {
    InitExportResources();
    QFile file(QStringLiteral(":/export/round_page.html"));
    file.open(QIODevice::ReadOnly);
    const QByteArray page = file.readAll();
    QByteArray filled;
    qsizetype at = 0;
    while (true) {
        const qsizetype start = page.indexOf('@', at);
        const qsizetype end = start < 0 ? -1 : page.indexOf('@', start + 1);
        const auto value =
            end < 0 ? values.end() : values.find(page.mid(start + 1, end - start - 1));
        if (value == values.end()) {
            if (start < 0) {
                filled += page.mid(at);
                return filled;
            }
            filled += page.mid(at, start + 1 - at);
            at = start + 1;
            continue;
        }
        filled += page.mid(at, start - at);
        filled += value->second;
        at = end + 1;
    }
}

// For HTML text and attribute values in double or single quotes.
QString EscapeHtml(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '&':
                escaped += QStringLiteral("&amp;");
                break;
            case '<':
                escaped += QStringLiteral("&lt;");
                break;
            case '>':
                escaped += QStringLiteral("&gt;");
                break;
            case '"':
                escaped += QStringLiteral("&quot;");
                break;
            case '\'':
                escaped += QStringLiteral("&#39;");
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// A JSON document made safe to stand inside a <script> element.
QByteArray ScriptSafeJson(const QByteArray& json) {
    // Outside its strings JSON has none of these characters, so each is replaced where it
    // stands; inside a string the escape means the same character.
    QByteArray safe = json;
    safe.replace("<", "\\u003c").replace(">", "\\u003e").replace("&", "\\u0026");
    safe.replace("\xE2\x80\xA8", "\\u2028").replace("\xE2\x80\xA9", "\\u2029");
    return safe;
}

}  // namespace

QByteArray RoundHtml(const Round& round, std::string_view jpeg) {
    LineTable lines;
    Labels labels;
    Sprites sprites;
    QJsonArray phases;
    QString list;
    for (std::size_t i = 0; i < round.phases.size(); ++i) {
        const Phase& phase = round.phases[i];
        phases.append(PhaseJson(phase, i, lines, labels, sprites));
        const QString caption = EscapeHtml(PhaseCaption(phase, i));
        list += QStringLiteral("<li><button type=\"button\" title=\"%1\">%1</button></li>")
                    .arg(caption);
    }
    const QPoint corner = NewMarkerCorner(QPoint(0, 0));
    QJsonObject json{{QStringLiteral("phases"), phases},
                     {QStringLiteral("lines"), lines.Table()},
                     {QStringLiteral("colours"), lines.Colours()},
                     {QStringLiteral("glyphs"), labels.Glyphs()},
                     {QStringLiteral("runs"), labels.Runs()},
                     {QStringLiteral("labels"), labels.Texts()},
                     {QStringLiteral("sprites"), sprites.Urls()},
                     {QStringLiteral("pointer"), PngUrl(PointerPicture())},
                     {QStringLiteral("corner"), Numbers({corner.x(), corner.y()})}};
    if (!jpeg.empty()) {
        json.insert(QStringLiteral("map"),
                    QStringLiteral("data:image/jpeg;base64,") +
                        QString::fromLatin1(QByteArray::fromRawData(
                                                jpeg.data(), static_cast<qsizetype>(jpeg.size()))
                                                .toBase64()));
    }
    const QString title =
        EscapeHtml(round.scenario.empty() ? QStringLiteral("Kartoplan") : FromWire(round.scenario));
    return FilledTemplate(
        {{"TITLE", title.toUtf8()},
         {"PHASES", list.toUtf8()},
         {"ROUND", ScriptSafeJson(QJsonDocument(json).toJson(QJsonDocument::Compact))}});
}

}  // namespace kartoplan
