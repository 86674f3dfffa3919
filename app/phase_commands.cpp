/*
 * Brings the strip's signals and the commands given to Carry together in the same few steps: Edit,
 * Delete and TogglePlay. The three rights from SetRights decide what gets through, and until that
 * call all of them are off. Edit asks, checks the input and hands it to PhaseActions, asking again
 * while there is a problem to report. In the other direction PhaseActions tells the strip when a
 * play begins or ends.
 */
#include "app/phase_commands.h"

#include <QInputDialog>
#include <string_view>

#include "app/main_window.h"
#include "app/phase_actions.h"
#include "map/round.h"
#include "map/ui/phase_input.h"
#include "map/ui/phase_strip.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

// Fills the time dialog; a phase without a time gives an empty field, the same input that stands
// for no time.
QString TimeText(const Phase& phase) {
    return phase.roundSeconds ? QString::fromStdString(FormatRoundTime(*phase.roundSeconds))
                              : QString();
}

}  // namespace

// No value means cancelled, which differs from an accepted empty text: that one is an answer, and
// the caller checks it like others.
std::optional<QString> PhaseQuestions::Ask(QWidget* parent, PhaseField field, const QString& title,
                                           const QString& typed) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    switch (field) {
        case PhaseField::Name:
            dialog.setLabelText(PhaseCommands::tr("Name der Phase (höchstens %1 Zeichen; leer: "
                                                  "\"Phase N\"):")
                                    .arg(kMaxPhaseNameChars));
            break;
        case PhaseField::Time:
            dialog.setLabelText(PhaseCommands::tr("Rundenzeit (m:ss, etwa 1:40; leer: keine):"));
            break;
        case PhaseField::Note:
            // Gives the note an editor of several lines in place of the single input line.
            dialog.setOption(QInputDialog::UsePlainTextEditForTextInput);
            dialog.setLabelText(
                PhaseCommands::tr("Notiz (höchstens %1 Zeichen):").arg(kMaxPhaseNoteBytes));
            break;
    }
    dialog.setTextValue(typed);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

PhaseCommands::PhaseCommands(TfrmMain& window, PhaseActions& actions, PhaseStrip& strip,
                             QObject* parent)
    : QObject(parent),
      window_(window),
      actions_(actions),
      strip_(strip),
      questions_(std::make_unique<PhaseQuestions>()) {
    // Makes the handler for one field. `field` is captured by value because the handler outlives
    // this constructor. A negative index turns into a huge one in the cast, and the bounds check
    // in Edit drops it.
    const auto editing = [this](PhaseField field) {
        return [this, field](int index) {
            if (editable_)
                Edit(static_cast<std::size_t>(index), field);
        };
    };
    connect(&strip_, &PhaseStrip::ShowChosen, this, [this](int index) {
        if (show_)
            actions_.Show(static_cast<std::size_t>(index));
    });
    // Adding and playing go through Carry, so that the strip meets the same rights and the same
    // error box as the menu.
    connect(&strip_, &PhaseStrip::AddChosen, this, [this] { Carry(CommandId::PhaseAdd); });
    connect(&strip_, &PhaseStrip::PlayChosen, this, [this] { Carry(CommandId::PhasePlay); });
    connect(&strip_, &PhaseStrip::RenameChosen, this, editing(PhaseField::Name));
    connect(&strip_, &PhaseStrip::TimeChosen, this, editing(PhaseField::Time));
    connect(&strip_, &PhaseStrip::NoteChosen, this, editing(PhaseField::Note));
    connect(&strip_, &PhaseStrip::DeleteChosen, this, [this](int index) {
        if (editable_)
            Delete(static_cast<std::size_t>(index));
    });
    connect(&strip_, &PhaseStrip::MoveChosen, this, [this](int from, int to) {
        // Refused or not, the strip shows the round again.
        if (!editable_ ||
            !actions_.Move(static_cast<std::size_t>(from), static_cast<std::size_t>(to)))
            actions_.Show(actions_.Round().Current());
    });
    connect(&actions_, &PhaseActions::PlayingChanged, &strip_, &PhaseStrip::ShowPlaying);
}

// The new object must not be null: Edit calls it without a test.
void PhaseCommands::SetQuestions(std::unique_ptr<PhaseQuestions> questions) {
    questions_ = std::move(questions);
}

void PhaseCommands::SetRights(bool show, bool edit, bool play) {
    show_ = show;
    editable_ = edit;
    play_ = play;
    strip_.SetRights(edit, play);
    // A play already running ends with the right to play; losing only the right to edit leaves it
    // going.
    if (!play)
        actions_.Stop();
}

bool PhaseCommands::Carry(CommandId command) {
    // Commands without an index of their own work on the round's current phase, even while another
    // is looked at in "Eigene Ansicht".
    const std::size_t current = actions_.Round().Current();
    // Commands that are not about phases also fall under the right to edit here; the menu test
    // below or the switch's default sorts them out.
    const bool allowed = command == CommandId::PhasePrevious || command == CommandId::PhaseNext
                             ? show_
                         : command == CommandId::PhasePlay ? play_
                                                           : editable_;
    // A phase command without its right counts as carried out, though nothing happens, so the
    // caller does not look for another handler. Any other command gives false.
    if (!allowed)
        return CommandOf(command).menu == std::string_view("Phasen");
    switch (command) {
        case CommandId::PhasePrevious:
            actions_.Previous();
            break;
        case CommandId::PhaseNext:
            actions_.Next();
            break;
        case CommandId::PhaseAdd:
            if (!actions_.Add())
                window_.ReportError(tr("Eine Runde hat höchstens %1 Phasen.").arg(kMaxPhases));
            break;
        case CommandId::PhaseRename:
            Edit(current, PhaseField::Name);
            break;
        case CommandId::PhaseTime:
            Edit(current, PhaseField::Time);
            break;
        case CommandId::PhaseNote:
            Edit(current, PhaseField::Note);
            break;
        case CommandId::PhaseDelete:
            Delete(current);
            break;
        case CommandId::PhasePlay:
            TogglePlay();
            break;
        default:
            return false;
    }
    return true;
}

void PhaseCommands::Edit(std::size_t index, PhaseField field) {
    if (!editable_ || index >= actions_.Round().Count())
        return;
    // The dialog runs an event loop of its own, in which the play's timer would go on changing
    // phases behind it.
    actions_.Stop();
    // Used only up to the loop: while a dialog is open, events such as a session's relay can
    // change the round, and the reference might no longer hold. Title and text are copies.
    const Phase& phase = actions_.Round().At(index);
    const QString title = FromWire(PhaseTitle(phase, index));
    QString typed = field == PhaseField::Name   ? FromWire(phase.name)
                    : field == PhaseField::Time ? TimeText(phase)
                                                : FromWire(phase.note);
    const QString caption = field == PhaseField::Name   ? tr("Phase umbenennen: %1")
                            : field == PhaseField::Time ? tr("Rundenzeit: %1")
                                                        : tr("Notiz: %1");
    // Ends on cancel, on a change made, or when there is nothing to report. The last input is kept
    // in `typed`, so after "1:xx" is refused the dialog opens with "1:xx" and not with the phase's
    // old time.
    while (const std::optional<QString> answer =
               questions_->Ask(&window_, field, caption.arg(title), typed)) {
        typed = *answer;
        QString problem;
        if (field == PhaseField::Name) {
            auto checked = CheckPhaseName(typed);
            // The change is tried only with a checked value, and the value is moved only then;
            // `typed` keeps the text for another round.
            if (checked.value && actions_.Rename(index, std::move(*checked.value)))
                return;
            problem = checked.problem;
        } else if (field == PhaseField::Time) {
            const auto checked = CheckRoundTime(typed);
            if (checked.value && actions_.SetTime(index, *checked.value))
                return;
            problem = checked.problem;
        } else {
            auto checked = CheckPhaseNote(typed);
            if (checked.value && actions_.SetNote(index, std::move(*checked.value)))
                return;
            problem = checked.problem;
        }
        // A refusal by PhaseActions brings no text of its own, so without a problem from the check
        // the edit ends quietly instead of asking again.
        if (problem.isEmpty())
            return;
        window_.ReportError(problem);
    }
}

void PhaseCommands::Delete(std::size_t index) {
    // The only phase left cannot be deleted: a round keeps at least one.
    if (!editable_ || index >= actions_.Round().Count() || actions_.Round().Count() < 2)
        return;
    // Stopped before the question, so that the play does not run on behind the box; it stays
    // stopped when the answer is No.
    actions_.Stop();
    const QString question =
        tr("Phase \"%1\" löschen? Ihre Positionen, Linien, Textmarkierungen und ihre Notiz "
           "gehen verloren.")
            .arg(FromWire(PhaseTitle(actions_.Round().At(index), index)));
    // A deleted phase cannot be brought back: Escape keeps it.
    if (window_.Boxes().AskRisky(&window_, question) == Answer::Yes)
        actions_.Remove(index);
}

// Playing() also turns false when a play reaches the last phase by itself, so the next command
// then starts a new one.
void PhaseCommands::TogglePlay() {
    if (actions_.Playing())
        actions_.Stop();
    else
        actions_.Play();
}

}  // namespace kartoplan
