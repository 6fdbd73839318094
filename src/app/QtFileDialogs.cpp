// Qt file dialogs for the core's requests: the plain one, and the program's own by mode.
#include "app/QtFileDialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QStringList>

#include "platform/TextCodec.h"
#include "ui/DrawingFileDialogs.h"

namespace {
// Titles and filters are the program's texts in the code page.
QString FromCp(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }
// Paths are the file system's bytes both ways.
QString FromPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}
std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
} // namespace

QStringList FileDialogNameFilters(const std::vector<FileDialogFilter>& filters)
{
    QStringList names;
    for (const FileDialogFilter& filter : filters) {
        QString patterns = FromCp(filter.patterns);
        // The core parts patterns with semicolons, Qt with spaces: "*.a;*.b" becomes "*.a *.b".
        patterns.replace(';', ' ');
        // Qt finds the patterns by their parentheses, so those in the description turn into square
        // brackets: "Drawings (old)" becomes "Drawings [old] (*.a *.b)".
        names << FromCp(filter.description).replace('(', '[').replace(')', ']') + " (" +
                     patterns + ")";
    }
    return names;
}

FileDialogResult QtFileDialogs::Run(const FileDialogRequest& request, bool save)
{
    // The drawing, bitmap and animation prompts run the program's own dialogs.
    if (DrawingDialogLayoutOf(request.mode, save).known)
        return RunDrawingFileDialog(m_owner, request, save);
    QFileDialog dialog(m_owner, FromCp(request.title), FromPath(request.initialDirectory));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile
                            : (request.multiSelect ? QFileDialog::ExistingFiles
                                                   : QFileDialog::ExistingFile));
    // Qt asks before overwriting by default, so only a request without the prompt needs an option.
    if (!request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = FileDialogNameFilters(request.filters);
    dialog.setNameFilters(filters);
    // The index counts from 0; one out of range leaves the dialog on its own first choice.
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
        dialog.selectNameFilter(filters[request.filterIndex]);
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(FromCp(request.defaultExtension));
    if (!request.initialName.empty())
        dialog.selectFile(FromPath(request.initialName));
    // A check box under the list needs the toolkit's own dialog, whose layout takes it.
    QCheckBox* checkBox = nullptr;
    if (!request.checkBoxText.empty()) {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // If the layout is not a grid, checkBox stays null and the dialog runs without it.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            checkBox = new QCheckBox(FromCp(request.checkBoxText), &dialog);
            checkBox->setChecked(request.checkBoxChecked);
            // Takes a new row below the existing ones, across the full width.
            grid->addWidget(checkBox, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    FileDialogResult result;
    result.accepted = dialog.exec() == QDialog::Accepted;
    // Without a box the requested state goes back unchanged, so the caller does not see a change
    // the user never made.
    result.checkBoxChecked = checkBox ? checkBox->isChecked() : request.checkBoxChecked;
    // A cancelled dialog returns no paths, though the filter index below is still filled in.
    if (result.accepted)
        for (const QString& file : dialog.selectedFiles())
            result.paths.push_back(ToPath(file));
    // Found by comparing texts: the result is -1 when the list does not hold the chosen filter, as
    // with no filters, and the first of two identical lines wins.
    result.filterIndex = int(filters.indexOf(dialog.selectedNameFilter()));
    return result;
}

FileDialogResult QtFileDialogs::GetOpenFileName(const FileDialogRequest& request)
{
    return Run(request, false);
}

FileDialogResult QtFileDialogs::GetSaveFileName(const FileDialogRequest& request)
{
    return Run(request, true);
}

std::optional<std::string> QtFileDialogs::BrowseForFolder(const std::string& title,
                                                          const std::string& initialDirectory)
{
    const QString folder =
        QFileDialog::getExistingDirectory(m_owner, FromCp(title), FromPath(initialDirectory));
    // Qt reports a cancelled folder dialog as an empty string, which becomes nullopt here.
    if (folder.isEmpty())
        return std::nullopt;
    return ToPath(folder);
}
