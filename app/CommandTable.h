#pragma once
// Every menu command in one table. The menu bar of each main window and the keys of the floating
// panels are both made from it, so a new command is one row and works the same from a panel.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class MyDocument;

struct Command {
    enum class Menu { File, Edit, View, Reports, Tools, Panels, Help };
    Command(Menu menu, QString title, QList<QKeySequence> keys,
            std::function<void(MyDocument*)> run,
            std::function<bool(MyDocument*)> enabled = nullptr,
            std::function<QString(MyDocument*)> liveTitle = nullptr, bool recentFilesAfter = false)
        : menu(menu),
          title(std::move(title)),
          keys(std::move(keys)),
          run(std::move(run)),
          enabled(std::move(enabled)),
          liveTitle(std::move(liveTitle)),
          recentFilesAfter(recentFilesAfter) {}

    Menu menu;
    QString title;  // with its mnemonic; empty for a separator
    QList<QKeySequence> keys;
    // `document` is the document of the window whose menu was used, or the front document for a
    // key pressed in a panel; null when none is open.
    std::function<void(MyDocument* document)> run;
    // Null: always enabled.
    std::function<bool(MyDocument* document)> enabled;
    // Null: the title; else the title to show now (undo and redo name their step).
    std::function<QString(MyDocument* document)> liveTitle;
    bool recentFilesAfter = false;  // the Open Recent submenu comes right after it
    QString submenu;                // empty: in the menu itself; else in its submenu of this title

    bool isSeparator() const { return title.isEmpty(); }
    bool isEnabled(MyDocument* document) const { return !enabled || enabled(document); }
};

const std::vector<Command>& commandTable();

// The menu titles, in the order of the menu bar.
QString menuTitle(Command::Menu menu);
