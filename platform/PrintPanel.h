#pragma once
// The print panel: asks the user for a printer and its settings, modally.
//
// Tests answer it without a dialog: with a script set, the panel hands the printer to the script,
// which sets it up as the user would (a PDF file, say) and says whether the user pressed Print.

#include <functional>

class QPrinter;
class QWidget;

class PrintPanel {
public:
    using Script = std::function<bool(QPrinter& printer)>;

    // True when the user chose to print; the printer then holds their choices.
    static bool runModal(QPrinter& printer, QWidget* parent);

    // An empty script shows the real dialog again.
    static void setScript(Script script);
    static bool isScripted();
    // How many times the panel was asked for since the last clear.
    static int requests();
    static void clearRequests();
};
