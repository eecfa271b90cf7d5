#pragma once
// A floating panel: a tool window shared by all documents that stays above the main windows.
// It does not take the front document's place: while a panel has focus, the current document
// stays the one whose main window was active last (see DocumentController).

#include <QWidget>
#include <string>

class FloatingPanel : public QWidget {
    Q_OBJECT
public:
    explicit FloatingPanel(const std::string& title = "", QWidget* parent = nullptr);

    // Hides a visible panel, otherwise shows it and gives it focus.
    void toggle();
    void makeKeyAndOrderFront();
    void orderOut() { hide(); }
    bool isPanelVisible() const { return isVisible(); }
};
