// The menu bar of a main window, made from the command table. Qt has no application-wide menu bar
// on this desktop, so each main window carries one: the document's commands reach that window's
// document, the application's commands go through AppController to the front document.

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QUndoStack>
#include <map>

#include "AppController.h"
#include "ChartTab.h"
#include "CommandTable.h"
#include "DocumentController.h"
#include "MyDocument.h"

namespace {

// The window's document while it still has one; a closed document's window is on its way out.
MyDocument* documentOf(const QPointer<DocumentWindow>& window) {
    return window ? dynamic_cast<MyDocument*>(window->document()) : nullptr;
}

void fillRecentMenu(QMenu* menu) {
    menu->clear();
    auto& documents = DocumentController::sharedDocumentController();
    const auto recent = documents.recentDocumentFileNames();
    for (const std::string& path : recent) {
        const QString file = QString::fromStdString(path);
        QAction* item = menu->addAction(QFileInfo(file).fileName());
        item->setToolTip(file);
        QObject::connect(item, &QAction::triggered, menu, [path] {
            DocumentController::sharedDocumentController().openDocumentWithContentsOfFile(path);
        });
    }
    if (!recent.empty()) menu->addSeparator();
    QAction* clear = menu->addAction(QObject::tr("Clear Menu"));
    clear->setEnabled(!recent.empty());
    QObject::connect(clear, &QAction::triggered, menu,
                     [] { DocumentController::sharedDocumentController().clearRecentDocuments(); });
}

}  // namespace

void AppController::buildMenuBar(DocumentWindow& window) {
    QMenuBar* bar = window.menuBar();
    QPointer<DocumentWindow> w(&window);
    std::map<Command::Menu, QMenu*> menus;
    for (Command::Menu kind :
         {Command::Menu::File, Command::Menu::Edit, Command::Menu::View, Command::Menu::Reports,
          Command::Menu::Tools, Command::Menu::Panels, Command::Menu::Help})
        menus[kind] = bar->addMenu(menuTitle(kind));
    std::vector<std::pair<QAction*, const Command*>> items;
    std::map<std::pair<Command::Menu, QString>, QMenu*> submenus;
    for (const Command& command : commandTable()) {
        QMenu* menu = menus[command.menu];
        if (!command.submenu.isEmpty()) {
            QMenu*& sub = submenus[{command.menu, command.submenu}];
            if (!sub) sub = menu->addMenu(command.submenu);
            menu = sub;
        }
        if (command.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction* item = menu->addAction(command.title);
        item->setShortcuts(command.keys);
        QObject::connect(item, &QAction::triggered, menu, [w, &command] {
            MyDocument* document = documentOf(w);
            if (command.isEnabled(document)) command.run(document);
        });
        items.emplace_back(item, &command);
        if (command.recentFilesAfter) {
            QMenu* recent = menu->addMenu(QObject::tr("Open &Recent"));
            QObject::connect(recent, &QMenu::aboutToShow, recent,
                             [recent] { fillRecentMenu(recent); });
        }
    }
    // Titles and states follow the document: when a menu opens and as its undo history moves.
    auto update = [w, items] {
        MyDocument* document = documentOf(w);
        for (const auto& [item, command] : items) {
            item->setEnabled(command->isEnabled(document));
            if (command->liveTitle) item->setText(command->liveTitle(document));
        }
    };
    for (const auto& [kind, menu] : menus)
        QObject::connect(menu, &QMenu::aboutToShow, menu, update);
    for (const auto& [where, menu] : submenus)
        QObject::connect(menu, &QMenu::aboutToShow, menu, update);
    if (MyDocument* document = documentOf(w)) {
        QUndoStack* stack = &document->undoStack();
        QObject::connect(stack, &QUndoStack::indexChanged, bar, update);
        QObject::connect(stack, &QUndoStack::cleanChanged, bar, update);
        // Printing and exporting the chart need the chart tab in front with a chart: the keys
        // work as soon as it is, without a menu opened first.
        if (document->mainTabView)
            QObject::connect(document->mainTabView, &QTabWidget::currentChanged, bar, update);
        if (document->chartTab)
            QObject::connect(document->chartTab, &ChartTab::chartChanged, bar, update);
    }
    update();
}
