#include "app/scenario_chooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QSplitter>
#include <QUrl>
#include <algorithm>

namespace kartoplan {
namespace {

// The file model's column of the time a file was changed.
constexpr int kDateColumn = 3;

// The file model writes dates in the system's locale; the window may speak another language.
class WindowLanguageDates final : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || index.column() != kDateColumn || files == nullptr)
            return QIdentityProxyModel::data(index, role);
        return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
    }
};

// The side bar names an entry after its folder, and again whenever the file model reports a
// change of it; the names given are put back each time.
void NameSideEntries(QFileDialog& dialog, const QStringList& names) {
    auto* side = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (side == nullptr || side->model() == nullptr)
        return;
    QAbstractItemModel* entries = side->model();
    const auto rename = [entries, names] {
        for (int row = 0; row < std::min(entries->rowCount(), int(names.size())); ++row) {
            const QModelIndex entry = entries->index(row, 0);
            if (entry.data(Qt::DisplayRole).toString() != names[row])
                entries->setData(entry, names[row], Qt::DisplayRole);
        }
    };
    rename();
    QObject::connect(entries, &QAbstractItemModel::dataChanged, side, rename);
    // Wide enough for the longer name.
    if (auto* splitter = qobject_cast<QSplitter*>(side->parentWidget())) {
        QList<int> sizes = splitter->sizes();
        const int wanted = side->sizeHintForColumn(0) + 2 * side->frameWidth() + 8;
        if (sizes.size() == 2 && sizes[0] < wanted) {
            sizes[1] -= wanted - sizes[0];
            sizes[0] = wanted;
            splitter->setSizes(sizes);
        }
    }
}

}  // namespace

std::optional<QString> ChooseScenarioFile(QWidget* parent, const QString& poolFolder,
                                          const QString& installedFolder) {
    QFileDialog dialog(
        parent, QCoreApplication::translate("ScenarioChooser", "Szenario auswählen"), poolFolder,
        QCoreApplication::translate("ScenarioChooser", "Bilder (*.jpg *.jpeg *.png *.bmp *.webp)"));
    // The side bar and the dates are this dialog's own; a desktop's dialog has neither.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setProxyModel(new WindowLanguageDates(&dialog));
    dialog.setSidebarUrls({QUrl::fromLocalFile(poolFolder), QUrl::fromLocalFile(installedFolder)});
    NameSideEntries(dialog,
                    {QCoreApplication::translate("ScenarioChooser", "Eigene Szenarios"),
                     QCoreApplication::translate("ScenarioChooser", "Installierte Szenarios")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

}  // namespace kartoplan
