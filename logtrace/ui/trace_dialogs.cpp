/*
 * Both questions build a file dialog on the heap, set its mode and pass it to RunDialog, which
 * runs it, deletes it and returns the chosen path, or nothing when the user cancels.
 */
#include "logtrace/ui/trace_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QStringList>

namespace kartoplan {

namespace {

std::optional<std::string> RunDialog(QFileDialog* dialog) {
    // The dialog's event loop may outlive its parent when the window closes meanwhile.
    QPointer<QFileDialog> guard(dialog);
    const int answer = dialog->exec();
    // Null means the parent took the dialog with it; reading or deleting it now would touch freed
    // memory.
    if (guard == nullptr)
        return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    delete dialog;
    if (answer != QDialog::Accepted || chosen.isEmpty())
        return std::nullopt;
    return QFile::encodeName(chosen.front()).toStdString();
}

QFileDialog* TraceDialog(QWidget* parent, const QString& title) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setNameFilter(QString::fromLatin1(kTraceFileFilter));
    // A name typed without an ending gets this one: "tour" becomes "tour.ltr".
    dialog->setDefaultSuffix(QStringLiteral("ltr"));
    return dialog;
}

}  // namespace

std::optional<std::string> AskRecordingPath(QWidget* parent) {
    QFileDialog* dialog = TraceDialog(parent, QString());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return RunDialog(dialog);
}

std::optional<std::string> AskReplayPath(QWidget* parent, const QString& startFolder) {
    QFileDialog* dialog =
        TraceDialog(parent, QCoreApplication::translate("TraceDialogs", "Szenario auswählen"));
    // A folder that isn't there leaves the dialog at its own starting place.
    if (QDir(startFolder).exists())
        dialog->setDirectory(startFolder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return RunDialog(dialog);
}

}  // namespace kartoplan
