#pragma once
// Carries out the phase commands of the menu "Phasen", the keys and the strip: the dialogs
// for a phase's name, round time and note (their input checked, a refusal said in the error
// box and the dialog shown again with what was typed), the question before a phase is
// deleted; the change itself goes through PhaseActions.

#include <QObject>
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>

#include "app/command_table.h"

class QWidget;

namespace kartoplan {

class PhaseActions;
class PhaseStrip;
class TfrmMain;

enum class PhaseField { Name, Time, Note };

// What the user types into a phase's dialog; none when cancelled.
class PhaseQuestions {
  public:
    virtual ~PhaseQuestions() = default;
    virtual std::optional<QString> Ask(QWidget* parent, PhaseField field, const QString& title,
                                       const QString& typed);
};

class PhaseCommands final : public QObject {
    Q_OBJECT
  public:
    PhaseCommands(TfrmMain& window, PhaseActions& actions, PhaseStrip& strip,
                  QObject* parent = nullptr);

    // Tests answer the dialogs themselves.
    void SetQuestions(std::unique_ptr<PhaseQuestions> questions);
    // What this copy may do with the round (the strip shows it either way): go from phase to
    // phase, edit the phases, play them.
    void SetRights(bool show, bool edit, bool play);

    // False when the command is no phase command.
    bool Carry(CommandId command);

  private:
    void Edit(std::size_t index, PhaseField field);
    void Delete(std::size_t index);
    void TogglePlay();

    TfrmMain& window_;
    PhaseActions& actions_;
    PhaseStrip& strip_;
    std::unique_ptr<PhaseQuestions> questions_;
    bool show_ = false;
    bool editable_ = false;
    bool play_ = false;
};

}  // namespace kartoplan
