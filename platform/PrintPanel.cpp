/*
 * Counts each print request, then lets the stored script answer it or, with none set, a modal
 * QPrintDialog; the script and the count are shared by the whole process.
 */
#include "PrintPanel.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

// Built on first use, so other static initialisers may set a script.
PrintPanel::Script& script() {
    static PrintPanel::Script s;
    return s;
}

int& requestCount() {
    static int count = 0;
    return count;
}

}  // namespace

bool PrintPanel::runModal(QPrinter& printer, QWidget* parent) {
    ++requestCount();
    if (script()) return script()(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

void PrintPanel::setScript(Script s) {
    script() = std::move(s);
}

bool PrintPanel::isScripted() {
    return static_cast<bool>(script());
}

int PrintPanel::requests() {
    return requestCount();
}

void PrintPanel::clearRequests() {
    requestCount() = 0;
}
