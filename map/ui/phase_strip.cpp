/*
 * Shows the phases as a horizontal list of chips and turns clicks, drops and menu choices into
 * signals that carry row numbers. The strip changes no order and no content by itself: the owner
 * reacts to a signal and passes the new state back through the Show methods. ShowPhases has to
 * create the rows before ShowPicture can put a picture on one. SetRights governs the buttons,
 * dragging and the chip menu, while a click on a chip is reported whatever the rights.
 */
#include "map/ui/phase_strip.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <functional>

namespace kartoplan {
namespace {

constexpr int kStripHeight = 88;
constexpr int kNoteWidth = 180;

// The picture above the title, as on a slide sorter, in a list that keeps its rows in order
// so that a drag reorders them.
class ChipDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    // The base fills the option from the model first; run afterwards, it could overwrite the
    // alignment set here.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
    }
};

// A chip dropped on another takes its place; the list itself stays as it is until the strip is
// told the new order.
class ChipList final : public QListWidget {
  public:
    explicit ChipList(std::function<void(int, int)> moved) : moved_(std::move(moved)) {}

  protected:
    // The base class is not called, so the list moves no item. The dragged chip is the current
    // row. A drop on no chip means the last place: with five chips, dragging row 1 into the empty
    // space reports (1, 4).
    void dropEvent(QDropEvent* event) override {
        const int from = currentRow();
        const QModelIndex at = indexAt(event->position().toPoint());
        const int to = at.isValid() ? at.row() : count() - 1;
        // After a drag that ends as a move, the view removes the dragged row itself. Reporting
        // IgnoreAction prevents that, so the chip survives until ShowPhases rewrites the rows.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        if (from >= 0 && from != to)
            moved_(from, to);
    }

  private:
    std::function<void(int, int)> moved_;
};

}  // namespace

PhaseStrip::PhaseStrip(QWidget* parent)
    : QWidget(parent),
      chips_(new ChipList([this](int from, int to) { emit MoveChosen(from, to); })),
      add_(new QPushButton(tr("Phase hinzufügen"))),
      play_(new QPushButton(tr("Abspielen"))),
      note_(new QLabel) {
    setObjectName(QStringLiteral("phaseStrip"));
    setFixedHeight(kStripHeight);
    chips_->setObjectName(QStringLiteral("phaseChips"));
    // A view does not own its delegate, so the list is made its parent to have it deleted along.
    chips_->setItemDelegate(new ChipDelegate(chips_));
    chips_->setFlow(QListView::LeftToRight);
    chips_->setWrapping(false);
    chips_->setIconSize(QSize(kChipPictureWidth, kChipPictureHeight));
    chips_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chips_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chips_->setSpacing(2);
    chips_->setDragDropMode(QAbstractItemView::InternalMove);
    chips_->setDefaultDropAction(Qt::MoveAction);
    chips_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without focus on the list or the buttons, a click here leaves the keyboard with the widget
    // that had it.
    chips_->setFocusPolicy(Qt::NoFocus);
    // itemClicked comes from the mouse alone. The setCurrentRow call in ShowPhases does not
    // trigger it, so showing a state never echoes back as a choice.
    connect(chips_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit ShowChosen(chips_->row(item)); });
    connect(chips_, &QListWidget::customContextMenuRequested, this, &PhaseStrip::PopupChipMenu);

    add_->setObjectName(QStringLiteral("btnPhaseAdd"));
    play_->setObjectName(QStringLiteral("btnPhasePlay"));
    for (QPushButton* button : {add_, play_})
        button->setFocusPolicy(Qt::NoFocus);
    connect(add_, &QPushButton::clicked, this, &PhaseStrip::AddChosen);
    connect(play_, &QPushButton::clicked, this, &PhaseStrip::PlayChosen);

    note_->setObjectName(QStringLiteral("phaseNote"));
    // Plain text keeps a note such as "<b>" literal; the label would otherwise guess whether it is
    // rich text.
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note_->setFixedWidth(kNoteWidth);
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(add_);
    buttons->addWidget(play_);
    buttons->addStretch(1);
    // Installed on the strip, this layout makes the strip the parent of the widgets created
    // without one above, and so their owner.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    row->addWidget(chips_, 1);
    row->addLayout(buttons);
    row->addWidget(note_);
}

void PhaseStrip::ShowPhases(const std::vector<PhaseChip>& chips, int current) {
    // Rows are reused, not rebuilt, so a chip keeps its old picture until ShowPicture replaces it.
    // Surplus rows go from the end: from five to three chips, rows 4 and 3 are dropped. takeItem
    // hands the item over, hence the delete.
    while (chips_->count() > static_cast<int>(chips.size()))
        delete chips_->takeItem(chips_->count() - 1);
    for (std::size_t i = 0; i < chips.size(); ++i) {
        const int row = static_cast<int>(i);
        if (row == chips_->count()) {
            // Constructing the item with the list appends it at exactly `row`, so the lookup below
            // finds old and new chips alike.
            auto* item = new QListWidgetItem(chips_);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        const PhaseChip& chip = chips[i];
        QListWidgetItem* item = chips_->item(row);
        item->setText(chip.time.isEmpty() ? chip.title
                                          : chip.title + QLatin1Char('\n') + chip.time);
        item->setToolTip(item->text());
    }
    chips_->setCurrentRow(current);
    // No item exists for a `current` outside the list, such as -1; then nothing is scrolled.
    if (QListWidgetItem* shown = chips_->item(current))
        chips_->scrollToItem(shown);
}

void PhaseStrip::ShowPicture(int index, const QImage& picture) {
    if (QListWidgetItem* item = chips_->item(index)) {
        // Scaled to device pixels and then tagged with the ratio: at ratio 2 the pixmap has 128 x
        // 96 pixels but still takes up 64 x 48 on the chip. An index without a chip is ignored.
        const QSize size = QSize(kChipPictureWidth, kChipPictureHeight) * devicePixelRatioF();
        QPixmap shown = QPixmap::fromImage(
            picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        shown.setDevicePixelRatio(devicePixelRatioF());
        // The current chip is marked by its frame, its picture keeps its colours.
        QIcon icon(shown);
        // Given no pixmap for the selected state, QIcon would have one derived from the normal
        // one, usually tinted.
        icon.addPixmap(shown, QIcon::Selected);
        item->setIcon(icon);
    }
}

void PhaseStrip::ShowNote(const QString& note) {
    note_->setText(note);
}

void PhaseStrip::ShowPlaying(bool playing) {
    play_->setText(playing ? tr("Anhalten") : tr("Abspielen"));
}

void PhaseStrip::SetRights(bool edit, bool play) {
    // Remembered for PopupChipMenu, which opens no menu without the right to edit.
    editable_ = edit;
    add_->setEnabled(edit);
    play_->setEnabled(play);
    chips_->setDragDropMode(edit ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

void PhaseStrip::PopupChipMenu(QPoint at) {
    QListWidgetItem* item = chips_->itemAt(at);
    if (item == nullptr || !editable_)
        return;
    // popup() below returns at once, so the actions capture the row by value, and the menu lives
    // on the heap until closing deletes it.
    const int index = chips_->row(item);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Umbenennen..."), this, [this, index] { emit RenameChosen(index); });
    menu->addAction(tr("Rundenzeit..."), this, [this, index] { emit TimeChosen(index); });
    menu->addAction(tr("Notiz..."), this, [this, index] { emit NoteChosen(index); });
    menu->addSeparator();
    // Disabled on a lone chip, so the last phase cannot be deleted from this menu.
    menu->addAction(tr("Löschen"), this, [this, index] { emit DeleteChosen(index); })
        ->setEnabled(chips_->count() > 1);
    // `at` is in viewport coordinates, as itemAt expects too, so the viewport does the mapping.
    menu->popup(chips_->viewport()->mapToGlobal(at));
}

}  // namespace kartoplan
