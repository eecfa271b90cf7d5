/*
 * Supplies the application's version and icon, and shows the About box and the user guide as
 * modeless windows. Each of the two keeps its window in a static QPointer, which Qt clears when
 * the window is deleted. A call therefore builds the window only when there is none, and in both
 * cases ends by bringing it to the front.
 */
#include "HelpWindows.h"

#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>

namespace help {

namespace {

const char* const kGuideResource = ":/kinloom/user-guide.md";

// show() does nothing for a window already visible, so raising and activating are what bring an
// open one back from behind the others.
void bringForward(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

QString version() {
    // KINLOOM_VERSION has to expand to a string literal, as QStringLiteral accepts nothing else.
    return QStringLiteral(KINLOOM_VERSION);
}

QIcon applicationIcon() {
    QIcon icon;
    // One square image per size lets QIcon choose the closest instead of scaling a single picture.
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/kinloom/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

void showAbout() {
    static QPointer<QMessageBox> box;
    if (!box) {
        // Not modal: the About box may stay open beside the windows it describes.
        box = new QMessageBox;
        // Closing deletes the box and so empties the pointer; the next call builds a fresh one.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowTitle(QObject::tr("About Kinloom"));
        box->setIconPixmap(applicationIcon().pixmap(64, 64));
        box->setTextFormat(Qt::RichText);
        // The text is shown as rich text, so the version is escaped before it goes in.
        box->setText(QObject::tr("<h3>Kinloom %1</h3>"
                                 "<p>A genealogy editor for GEDCOM family-history files.</p>")
                         .arg(version().toHtmlEscaped()));
        box->setInformativeText(QObject::tr(
            "<p>Copyright &copy; 2026 The Kinloom developers</p>"
            "<p>This program is free software: you can redistribute it and/or modify it under "
            "the terms of the GNU General Public License as published by the Free Software "
            "Foundation, either version 3 of the License, or (at your option) any later "
            "version.</p>"
            "<p>This program is distributed in the hope that it will be useful, but WITHOUT ANY "
            "WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A "
            "PARTICULAR PURPOSE. See the GNU General Public License for more details: "
            "<a href=\"https://www.gnu.org/licenses/\">https://www.gnu.org/licenses/</a>.</p>"));
        box->setStandardButtons(QMessageBox::Close);
        box->setWindowModality(Qt::NonModal);
    }
    bringForward(box);
}

void showGuide() {
    static QPointer<QTextBrowser> window;
    if (!window) {
        window = new QTextBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("kinloomHelp"));
        window->setWindowTitle(QObject::tr("Kinloom Help"));
        // Web links open in the user's browser; without this the viewer would try to load them
        // itself.
        window->setOpenExternalLinks(true);
        window->resize(760, 680);
        window->document()->setDocumentMargin(16);
        QFile guide(QString::fromLatin1(kGuideResource));
        if (guide.open(QIODevice::ReadOnly))
            window->setMarkdown(QString::fromUtf8(guide.readAll()));
        else  // the resource is linked in; this is a broken build, said plainly
            window->setPlainText(QObject::tr("The user guide is missing from this build of "
                                             "Kinloom (%1).")
                                     .arg(guide.errorString()));
    }
    bringForward(window);
}

}  // namespace help
