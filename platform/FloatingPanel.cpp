// Floating panels are Qt tool windows: above the application's windows, out of the task bar.

#include "FloatingPanel.h"

FloatingPanel::FloatingPanel(const std::string& title, QWidget* parent)
    : QWidget(parent, Qt::Tool) {
    setWindowTitle(QString::fromStdString(title));
}

void FloatingPanel::toggle() {
    if (isVisible())
        hide();
    else
        makeKeyAndOrderFront();
}

void FloatingPanel::makeKeyAndOrderFront() {
    show();
    raise();
    activateWindow();
}
