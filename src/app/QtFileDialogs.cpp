// Qt file dialogs for the core's requests: filters, start folder, default extension, check box.
#include "app/QtFileDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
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
        patterns.replace(';', ' ');
        names << FromCp(filter.description).replace('(', '[').replace(')', ']') + " (" +
                     patterns + ")";
    }
    return names;
}

FileDialogResult QtFileDialogs::Run(const FileDialogRequest& request, bool save)
{
    // The drawing prompts run the program's own dialogs.
    if ((!save && request.mode == 3) || (save && (request.mode == 4 || request.mode == 5)))
        return RunDrawingFileDialog(m_owner, request, save);
    QFileDialog dialog(m_owner, FromCp(request.title), FromPath(request.initialDirectory));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile
                            : (request.multiSelect ? QFileDialog::ExistingFiles
                                                   : QFileDialog::ExistingFile));
    if (!request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = FileDialogNameFilters(request.filters);
    dialog.setNameFilters(filters);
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
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            checkBox = new QCheckBox(FromCp(request.checkBoxText), &dialog);
            checkBox->setChecked(request.checkBoxChecked);
            grid->addWidget(checkBox, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    // A choice of render modes and a text field go under the list the same way.
    QButtonGroup* radios = nullptr;
    QLineEdit* field = nullptr;
    if (!request.radioTexts.empty() || !request.fieldLabel.empty()) {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            auto* row = new QHBoxLayout;
            if (!request.radioTexts.empty()) {
                radios = new QButtonGroup(&dialog);
                for (std::size_t i = 0; i < request.radioTexts.size(); ++i) {
                    auto* button = new QRadioButton(FromCp(request.radioTexts[i]), &dialog);
                    button->setChecked(int(i) == request.radioChoice);
                    radios->addButton(button, int(i));
                    row->addWidget(button);
                }
            }
            if (!request.fieldLabel.empty()) {
                row->addWidget(new QLabel(FromCp(request.fieldLabel), &dialog));
                field = new QLineEdit(FromCp(request.fieldText), &dialog);
                row->addWidget(field);
            }
            grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    FileDialogResult result;
    result.accepted = dialog.exec() == QDialog::Accepted;
    result.checkBoxChecked = checkBox ? checkBox->isChecked() : request.checkBoxChecked;
    result.radioChoice = radios && radios->checkedId() >= 0 ? radios->checkedId()
                                                            : request.radioChoice;
    result.fieldText = field ? field->text().toStdString() : request.fieldText;
    if (result.accepted)
        for (const QString& file : dialog.selectedFiles())
            result.paths.push_back(ToPath(file));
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
    if (folder.isEmpty())
        return std::nullopt;
    return ToPath(folder);
}
