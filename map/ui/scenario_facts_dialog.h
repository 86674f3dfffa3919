#pragma once
// "Szenario-Angaben...": the facts of one of the user's own scenarios to edit: the scale, typed
// or measured on the picture, the radii of the utility kinds' areas (their defaults shown), and
// the callouts, renamed in the list, deleted, or added as a spot where the picture was last
// clicked. "Speichern" with a value the facts do not allow
// names it and keeps the dialog open. Lineups and the points of the callouts there are kept as they
// are.

#include <QDialog>
#include <QImage>
#include <array>

#include "map/scenario_facts.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace kartoplan {

class ScalePicker;

class ScenarioFactsDialog : public QDialog {
    Q_OBJECT
  public:
    // `picture`: as the map shows it, 896 x 672.
    ScenarioFactsDialog(const ScenarioFacts& facts, const QImage& picture,
                        QWidget* parent = nullptr);

    // The facts edited; meaningful once the dialog was accepted.
    const ScenarioFacts& Facts() const { return facts_; }

  private:
    void TakeMeasure();
    void AddCallout();
    void DeleteCallout();
    void Save();
    void ShowProblem(const QString& text);

    ScenarioFacts facts_;
    ScalePicker* picker_;
    QLineEdit* scale_;
    std::array<QSpinBox*, kUtilityKinds.size()> areas_{};
    QListWidget* callouts_;
    QLabel* problem_;
};

}  // namespace kartoplan
