// Workspace on QDesktopServices.

#include "Workspace.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

// Opens files through one shared object, created on first use; an installed handler decides the
// result alone, otherwise the desktop gets a file URL.
Workspace& Workspace::sharedWorkspace() {
    static Workspace workspace;
    return workspace;
}

bool Workspace::openFile(const std::string& path) {
    if (handler_) return handler_(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

std::string homeDirectory() {
    return QDir::homePath().toStdString();
}
