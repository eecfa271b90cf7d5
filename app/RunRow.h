#pragma once
// The row a tool window (Verify, Find Duplicate People) shows under its list while a run goes
// on: what it is doing, its progress, and Cancel.

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;
class ProgressIndicator;

struct RunRow {
    QLabel* text;
    ProgressIndicator* progress;  // named "progress", from 0 to 1
    QPushButton* cancel;          // named "cancelButton"
};

// Adds the row to layout, its widgets owned by owner.
RunRow addRunRow(QWidget* owner, QBoxLayout* layout);
