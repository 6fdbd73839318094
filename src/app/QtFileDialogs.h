// The open and save dialogs the core asks for, as Qt file dialogs.
#pragma once

#include <QStringList>

#include "platform/FileDialogs.h"

class QWidget;

class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* owner = nullptr) : m_owner(owner) {}
    void SetOwner(QWidget* owner) { m_owner = owner; }
    FileDialogResult GetOpenFileName(const FileDialogRequest& request) override;
    FileDialogResult GetSaveFileName(const FileDialogRequest& request) override;
    std::optional<std::string> BrowseForFolder(const std::string& title,
                                               const std::string& initialDirectory) override;

private:
    FileDialogResult Run(const FileDialogRequest& request, bool save);
    QWidget* m_owner;
};

// "Description (*.a;*.b)" lines for a Qt dialog from the core's filters.
QStringList FileDialogNameFilters(const std::vector<FileDialogFilter>& filters);
