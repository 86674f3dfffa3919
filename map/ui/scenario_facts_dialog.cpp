/*
 * Edits a scenario's scale, area radii and callouts in one dialog. `facts_` starts as a copy of
 * the facts passed in; the fields and the list hold the edits until Save checks them and writes
 * the result back. Each list item carries the index of its callout in `facts_`, which links a
 * renamed row to its places on the map. New callouts are appended and deleted ones stay in
 * `facts_`, so these indexes remain right during editing. The picker serves twice: its two marks
 * give a scale, and its last mark places a new callout.
 */
#include "map/ui/scenario_facts_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "map/ui/scale_picker.h"
#include "platform/text/character_rules.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

constexpr int kCalloutIndexRole = Qt::UserRole;

// The user's locale goes first, then plain C notation: under a German locale "5,25" is read by the
// first try and "5.25" by the second.
std::optional<double> ParseNumber(const QString& text) {
    bool ok = false;
    double value = QLocale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

ScenarioFactsDialog::ScenarioFactsDialog(const ScenarioFacts& facts, const QImage& picture,
                                         QWidget* parent)
    : QDialog(parent), facts_(facts) {
    setWindowTitle(tr("Szenario-Angaben"));
    auto* layout = new QHBoxLayout(this);
    picker_ = new ScalePicker(picture, this);
    layout->addWidget(picker_);
    // The fields beside the picture, narrow enough for the dialog to fit a small screen.
    auto* side = new QWidget(this);
    side->setMaximumWidth(320);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(side);

    auto* scaleBox = new QGroupBox(tr("Maßstab"), this);
    auto* scaleForm = new QFormLayout(scaleBox);
    scale_ = new QLineEdit(scaleBox);
    scale_->setObjectName(QStringLiteral("edi_scale"));
    scale_->setPlaceholderText(tr("kein Maßstab"));
    // Save parses this text, so the scale keeps six significant digits: 4.1234567 is shown and
    // saved as 4.12346.
    if (facts.scale)
        scale_->setText(QLocale().toString(*facts.scale, 'g', 6));
    scaleForm->addRow(tr("Einheiten je Pixel:"), scale_);
    auto* measure = new QPushButton(tr("Aus den Punkten übernehmen"), scaleBox);
    measure->setObjectName(QStringLiteral("btnMeasure"));
    scaleForm->addRow(measure);
    column->addWidget(scaleBox);

    auto* areaBox = new QGroupBox(tr("Wirkungsradien in Einheiten"), this);
    auto* areaForm = new QFormLayout(areaBox);
    for (const UtilityKind kind : kUtilityKinds) {
        auto* spin = new QSpinBox(areaBox);
        spin->setObjectName(QStringLiteral("spn_area%1").arg(UtilityKindId(kind)));
        spin->setRange(0, kMaxAreaRadiusUnits);
        spin->setValue(AreaRadiusUnits(facts, kind));
        spin->setToolTip(tr("Vorgabe: %1").arg(DefaultAreaRadiusUnits(kind)));
        areaForm->addRow(FromWire(UtilityShortName(kind)) + QLatin1Char(':'), spin);
        areas_[UtilityKindIndex(kind)] = spin;
    }
    column->addWidget(areaBox);

    auto* calloutBox = new QGroupBox(tr("Ortsnamen"), this);
    auto* calloutColumn = new QVBoxLayout(calloutBox);
    callouts_ = new QListWidget(calloutBox);
    callouts_->setObjectName(QStringLiteral("lst_callouts"));
    for (std::size_t i = 0; i < facts.callouts.size(); ++i) {
        auto* item = new QListWidgetItem(FromWire(facts.callouts[i].name), callouts_);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // Stored per item because rows shift: with the first of three callouts deleted, row 0
        // carries index 1.
        item->setData(kCalloutIndexRole, static_cast<qulonglong>(i));
    }
    calloutColumn->addWidget(callouts_);
    calloutColumn->addWidget(new QLabel(tr("Doppelklick benennt um."), calloutBox));
    auto* add = new QPushButton(tr("Ortsnamen am letzten Punkt hinzufügen"), calloutBox);
    add->setObjectName(QStringLiteral("btnAddCallout"));
    calloutColumn->addWidget(add);
    auto* remove = new QPushButton(tr("Ortsnamen löschen"), calloutBox);
    remove->setObjectName(QStringLiteral("btnDeleteCallout"));
    calloutColumn->addWidget(remove);
    column->addWidget(calloutBox, 1);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("lbl_problem"));
    problem_->setStyleSheet(QStringLiteral("color: #c00000"));
    problem_->setWordWrap(true);
    column->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(tr("Speichern"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("btnSave"));
    QPushButton* cancel = buttons->addButton(tr("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    column->addWidget(buttons);

    connect(measure, &QPushButton::clicked, this, &ScenarioFactsDialog::TakeMeasure);
    connect(add, &QPushButton::clicked, this, &ScenarioFactsDialog::AddCallout);
    connect(remove, &QPushButton::clicked, this, &ScenarioFactsDialog::DeleteCallout);
    connect(save, &QPushButton::clicked, this, &ScenarioFactsDialog::Save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ScenarioFactsDialog::ShowProblem(const QString& text) {
    problem_->setText(text);
}

// Only fills the scale field, which can still be edited; the value counts when Save reads it.
void ScenarioFactsDialog::TakeMeasure() {
    const ScalePicker::Measured measured = picker_->Measure();
    if (!measured.scale) {
        ShowProblem(measured.problem);
        return;
    }
    scale_->setText(QLocale().toString(*measured.scale, 'g', 6));
    ShowProblem({});
}

void ScenarioFactsDialog::AddCallout() {
    if (picker_->Marks().empty()) {
        ShowProblem(tr("Bitte zuerst den Ort auf dem Bild anklicken."));
        return;
    }
    // Counts the list, not `facts_`, which still holds the deleted callouts.
    if (static_cast<std::size_t>(callouts_->count()) >= kMaxCallouts) {
        ShowProblem(tr("Eine Karte hat höchstens %1 Ortsnamen.").arg(kMaxCallouts));
        return;
    }
    // Kept with the callouts the dialog came with; only those the list holds are saved.
    const QPoint at = picker_->Marks().back();
    facts_.callouts.push_back(Callout{ToWire(tr("Neuer Ort")), {MapPoint{at.x(), at.y()}}});
    auto* item = new QListWidgetItem(tr("Neuer Ort"), callouts_);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // The entry just appended is the last, so with four callouts there before, this is 4.
    item->setData(kCalloutIndexRole, static_cast<qulonglong>(facts_.callouts.size() - 1));
    callouts_->setCurrentItem(item);
    callouts_->editItem(item);
    ShowProblem({});
}

// Deleting the item takes it out of the list; with no current item the pointer is null, on which
// delete does nothing. The entry in `facts_` stays, as removing it would shift the indexes of the
// items after it.
void ScenarioFactsDialog::DeleteCallout() {
    delete callouts_->currentItem();
}

// Works on a copy: a return on bad input leaves `facts_` and the indexes into it as they were, so
// the user can correct the field and save again.
void ScenarioFactsDialog::Save() {
    ScenarioFacts edited = facts_;
    const QString scaleText = scale_->text().trimmed();
    // An empty field means no scale, so the old one is dropped before the text is looked at.
    edited.scale.reset();
    if (!scaleText.isEmpty()) {
        const std::optional<double> scale = ParseNumber(scaleText);
        if (!scale) {
            ShowProblem(tr("Der Maßstab \"%1\" ist keine Zahl.").arg(scaleText));
            return;
        }
        if (const std::optional<QString> problem = ScaleRangeProblem(*scale)) {
            ShowProblem(*problem);
            return;
        }
        edited.scale = scale;
    }
    // A radius left at its default stays unwritten, so that the file follows the defaults.
    for (const UtilityKind kind : kUtilityKinds) {
        const int radius = areas_[UtilityKindIndex(kind)]->value();
        // With a default of 150, a box at 150 stores nothing and one at 151 stores 151.
        edited.utilityAreas[UtilityKindIndex(kind)] =
            radius == DefaultAreaRadiusUnits(kind) ? std::nullopt : std::optional<int>(radius);
    }
    edited.callouts.clear();
    for (int row = 0; row < callouts_->count(); ++row) {
        const QListWidgetItem* item = callouts_->item(row);
        const QString name = TrimBlanksAndControls(item->text());
        const std::string wire = ToWire(name);
        // Converting back shows whether a character was lost: "Ω" is not in Windows-1252, so the
        // name would not come back the same and is refused.
        if (!IsFactsName(wire) || FromWire(wire) != name) {
            callouts_->setCurrentItem(callouts_->item(row));
            ShowProblem(tr("Der Ortsname \"%1\" geht nicht: 1 bis %2 Zeichen, ohne & und "
                           "Steuerzeichen, nur Zeichen aus Windows-1252.")
                            .arg(name)
                            .arg(kMaxFactsNameBytes));
            return;
        }
        // The whole callout is copied by its index and just the name replaced, so its places are
        // kept.
        Callout callout = facts_.callouts[item->data(kCalloutIndexRole).toULongLong()];
        callout.name = wire;
        edited.callouts.push_back(std::move(callout));
    }
    // Last step before closing, since the new list is in row order and the items' indexes may no
    // longer fit it.
    facts_ = std::move(edited);
    accept();
}

}  // namespace kartoplan
