/*
 * Runs the web site export behind a modal progress window. setGED must name the store first;
 * exportHTML then reads the user's settings, opens a modal session and lets SiteWriter work in the
 * same call. The writer reports through WindowProgress, which updates the label and bar and calls
 * showProgress to repaint and to run the session's events. session_ is set only during an export,
 * and showProgress does nothing without it.
 */
#include "HTMLController.h"

#include <QDateTime>
#include <QDebug>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "Application.h"
#include "Controls.h"
#include "GCFile.h"
#include "UserDefaults.h"

HTMLController& HTMLController::sharedHTML() {
    static HTMLController* shared = new HTMLController;  // lives to the end, with its window
    return *shared;
}

HTMLController::HTMLController() {
    initNib();
}

void HTMLController::initNib() {
    // Naming just the title hint leaves the window without a close button, which suits an export
    // that cannot be cancelled.
    window_ = new QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window_->setObjectName("HTML");
    window_->setWindowTitle("Web Site Export");
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    header_ = new QLabel(window_);
    header_->setObjectName("header");
    header_->setMinimumWidth(320);
    layout->addWidget(header_);
    progress_ = new ProgressIndicator(window_);
    progress_->setObjectName("progress");
    progress_->setMinValue(0);
    progress_->setMaxValue(100);
    layout->addWidget(progress_);
    window_->adjustSize();
}

void HTMLController::setGED(GCFile& store) {
    // Only the address is kept, so the store must stay alive until the last export from it ends.
    ged_ = &store;
    progress_->setDoubleValue(0);
}

SiteSettings HTMLController::currentSettings() {
    const UserDefaults& defaults = UserDefaults::standardUserDefaults();
    SiteSettings settings;
    // An unset title becomes empty here; the default title in SiteSettings does not apply.
    settings.title = defaults.stringForKey("htmlTitle").value_or("");
    settings.includeTimestamp = defaults.boolForKey("htmlIncludeTimestamp");
    settings.emailAddress = defaults.stringForKey("htmlEmailAddress").value_or("");
    settings.hideLiving = defaults.boolForKey("htmlHideLiving");
    settings.pedigreeCharts = defaults.boolForKey("htmlPedigree");
    return settings;
}

bool HTMLController::exportHTML(const std::string& folder) {
    if (!ged_) return false;
    SiteSettings settings = currentSettings();
    Application& app = Application::sharedApplication();
    session_ = app.beginModalSessionForWindow(window_);
    // A window is drawn only once the window system has shown it.
    for (int i = 0; i < 50 && window_->windowHandle() && !window_->windowHandle()->isExposed();
         ++i) {
        app.runModalSession(session_);
        QThread::msleep(2);
    }
    lastWhole_ = 0;
    showProgress(true);

    // Declared before the writer, which keeps a pointer to it, so it is destroyed after the
    // writer.
    WindowProgress progress(*this);
    SiteWriter writer(*ged_, std::move(settings), &progress);
    const bool written = writer.exportHTML(folder);
    if (!written)
        qWarning().noquote() << "web export stopped:" << QString::fromStdString(writer.error());

    app.endModalSession(session_);
    session_ = nullptr;
    Application::orderOut(window_);
    return written;
}

void HTMLController::showProgress(bool now) {
    if (!session_) return;
    const qint64 t = QDateTime::currentMSecsSinceEpoch();
    // Unforced calls within 40 ms of the last repaint are dropped, so drawing does not slow the
    // export.
    if (!now && t - lastShown_ < 40) return;
    lastShown_ = t;
    // Drawn now: the window system's own update requests come on a timer the export outruns.
    window_->repaint();
    Application::sharedApplication().runModalSession(session_);
}

void HTMLController::WindowProgress::phase(std::string_view header) {
    owner_.header_->setText(
        QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size())));
    // Forced, because the index and surname phases send no percentages and would otherwise not
    // redraw the window.
    owner_.showProgress(true);
}

void HTMLController::WindowProgress::progress(double percent, int, int) {
    owner_.progress_->setDoubleValue(percent);
    // Every whole percent is shown, however quick the export; in between, now and then.
    const int whole = static_cast<int>(percent);
    // With 250 people, index 2 is 0.8 percent and may be dropped, while index 3 is 1.2 percent, a
    // new whole number, and is drawn at once.
    owner_.showProgress(whole != owner_.lastWhole_);
    owner_.lastWhole_ = whole;
}

void HTMLController::WindowProgress::log(std::string_view line) {
    qDebug().noquote() << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}
