#pragma once
// The phase strip under the map: a chip per phase with a small picture of its board, its title
// and round time, the current one marked; "Phase hinzufügen" and "Abspielen" beside them, the
// current phase's note on the right. A right click on a chip offers its commands, a drag
// reorders. The strip only shows what it is told and forwards the user's choices.

#include <QImage>
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace kartoplan {

// The pictures on the chips, at the map's proportions.
inline constexpr int kChipPictureWidth = 64;
inline constexpr int kChipPictureHeight = 48;

struct PhaseChip {
    QString title;
    QString time;  // "m:ss", empty for none
};

class PhaseStrip final : public QWidget {
    Q_OBJECT
  public:
    explicit PhaseStrip(QWidget* parent = nullptr);

    void ShowPhases(const std::vector<PhaseChip>& chips, int current);
    // A chip's picture, at any size (shown at kChipPictureWidth x kChipPictureHeight).
    void ShowPicture(int index, const QImage& picture);
    void ShowNote(const QString& note);
    void ShowPlaying(bool playing);
    // What is offered beside showing the chips: the phases' commands and reordering (edit),
    // "Abspielen" (play).
    void SetRights(bool edit, bool play);

  signals:
    void ShowChosen(int index);
    void AddChosen();
    void RenameChosen(int index);
    void TimeChosen(int index);
    void NoteChosen(int index);
    void DeleteChosen(int index);
    void MoveChosen(int from, int to);
    void PlayChosen();

  private:
    void PopupChipMenu(QPoint at);

    QListWidget* chips_;
    QPushButton* add_;
    QPushButton* play_;
    QLabel* note_;
    bool editable_ = true;
};

}  // namespace kartoplan
