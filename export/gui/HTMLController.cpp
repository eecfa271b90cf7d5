#include "HTMLController.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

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
    ged_ = &store;
    progress_->setDoubleValue(0);
}

SiteSettings HTMLController::currentSettings() {
    const UserDefaults& defaults = UserDefaults::standardUserDefaults();
    SiteSettings settings;
    settings.title = defaults.stringForKey("htmlTitle").value_or("");
    settings.includeTimestamp = defaults.boolForKey("htmlIncludeTimestamp");
    settings.emailAddress = defaults.stringForKey("htmlEmailAddress").value_or("");
    settings.hideLiving = defaults.boolForKey("htmlHideLiving");
    return settings;
}

bool HTMLController::exportHTML(const std::string& folder) {
    if (!ged_) return false;
    SiteSettings settings = currentSettings();
    Application& app = Application::sharedApplication();
    ModalSession* session = app.beginModalSessionForWindow(window_);
    app.runModalSession(session);

    WindowProgress progress(*this);
    SiteWriter writer(*ged_, std::move(settings), &progress);
    const bool written = writer.exportHTML(folder);
    if (!written)
        qWarning().noquote() << "web export stopped:" << QString::fromStdString(writer.error());

    app.endModalSession(session);
    Application::orderOut(window_);
    return written;
}

void HTMLController::WindowProgress::phase(std::string_view header) {
    owner_.header_->setText(
        QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size())));
    owner_.window_->repaint();
}

void HTMLController::WindowProgress::progress(double percent, int, int) {
    // The bar repaints itself only when what it shows changes.
    owner_.progress_->setDoubleValue(percent);
}

void HTMLController::WindowProgress::log(std::string_view line) {
    qDebug().noquote() << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}
