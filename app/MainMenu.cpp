// The menu bar of a main window. Qt has no application-wide menu bar on this desktop, so each
// main window carries one: the document's commands reach that window's document, the
// application's commands go through AppController to the front document.

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QUndoStack>

#include "AppController.h"
#include "DocumentController.h"
#include "MyDocument.h"

namespace {

// The window's document while it still has one; a closed document's window is on its way out.
MyDocument* documentOf(const QPointer<DocumentWindow>& window) {
    return window ? dynamic_cast<MyDocument*>(window->document()) : nullptr;
}

template <class F>
QAction* addItem(QMenu* menu, const QString& title, const QKeySequence& keys, F&& action) {
    QAction* item = menu->addAction(title);
    if (!keys.isEmpty()) item->setShortcut(keys);
    QObject::connect(item, &QAction::triggered, menu, std::forward<F>(action));
    return item;
}

QKeySequence standardOr(QKeySequence::StandardKey key, const char* fallback) {
    const QKeySequence keys(key);
    return keys.isEmpty() ? QKeySequence(QString::fromLatin1(fallback)) : keys;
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
    auto onDocument = [w](void (MyDocument::*command)()) {
        return [w, command] {
            if (MyDocument* document = documentOf(w)) (document->*command)();
        };
    };
    auto& documents = DocumentController::sharedDocumentController();

    QMenu* file = bar->addMenu(QObject::tr("&File"));
    addItem(file, QObject::tr("&New"), QKeySequence::New,
            [&documents] { documents.newDocument(); });
    addItem(file, QObject::tr("&Open..."), QKeySequence::Open,
            [&documents] { documents.openDocument(); });
    QMenu* recent = file->addMenu(QObject::tr("Open &Recent"));
    QObject::connect(recent, &QMenu::aboutToShow, recent, [recent] { fillRecentMenu(recent); });
    file->addSeparator();
    addItem(file, QObject::tr("&Close"), QKeySequence::Close, [w] {
        if (MyDocument* document = documentOf(w)) document->close();
    });
    addItem(file, QObject::tr("&Save"), QKeySequence::Save, [w] {
        if (MyDocument* document = documentOf(w)) document->saveDocument();
    });
    addItem(file, QObject::tr("Save &As..."), standardOr(QKeySequence::SaveAs, "Ctrl+Shift+S"),
            [w] {
                if (MyDocument* document = documentOf(w)) document->saveDocumentAs();
            });
    addItem(file, QObject::tr("Re&vert to Saved"), {}, [w] {
        if (MyDocument* document = documentOf(w)) document->revertDocumentToSaved();
    });
    file->addSeparator();
    addItem(file, QObject::tr("&Merge File..."), {}, [this] { handleMergeFile(); });
    addItem(file, QObject::tr("Export &Web Site..."), {}, [this] { handleAllHTML(); });
    file->addSeparator();
    addItem(file, QObject::tr("&Quit"), standardOr(QKeySequence::Quit, "Ctrl+Q"),
            [] { Application::sharedApplication().terminate(); });

    QMenu* edit = bar->addMenu(QObject::tr("&Edit"));
    if (MyDocument* document = documentOf(w)) {
        QUndoStack* stack = &document->undoStack();
        QAction* undo = addItem(edit, QObject::tr("Undo"), QKeySequence::Undo,
                                onDocument(&MyDocument::handleUndo));
        QAction* redo = addItem(edit, QObject::tr("Redo"), {}, onDocument(&MyDocument::handleRedo));
        redo->setShortcuts(
            {QKeySequence(QObject::tr("Ctrl+Shift+Z")), QKeySequence(QObject::tr("Ctrl+Y"))});
        auto update = [stack, undo, redo] {
            undo->setEnabled(stack->canUndo());
            redo->setEnabled(stack->canRedo());
            undo->setText(stack->canUndo() ? QObject::tr("Undo %1").arg(stack->undoText())
                                           : QObject::tr("Undo"));
            redo->setText(stack->canRedo() ? QObject::tr("Redo %1").arg(stack->redoText())
                                           : QObject::tr("Redo"));
        };
        QObject::connect(stack, &QUndoStack::indexChanged, edit, update);
        QObject::connect(stack, &QUndoStack::cleanChanged, edit, update);
        update();
        edit->addSeparator();
    }
    addItem(edit, QObject::tr("Add &Individual"), QKeySequence(QObject::tr("Ctrl+Shift+I")),
            onDocument(&MyDocument::handleAddIndi));
    addItem(edit, QObject::tr("Add &Family"), QKeySequence(QObject::tr("Ctrl+Shift+F")),
            onDocument(&MyDocument::handleAddFam));
    addItem(edit, QObject::tr("Add &Source"), QKeySequence(QObject::tr("Ctrl+Shift+U")),
            onDocument(&MyDocument::handleAddSource));
    edit->addSeparator();
    // No key equivalents: a delete is one keystroke from a slip.
    addItem(edit, QObject::tr("Delete Individual"), {}, onDocument(&MyDocument::handleDeleteIndi));
    addItem(edit, QObject::tr("Delete Family"), {}, onDocument(&MyDocument::handleDeleteFam));
    addItem(edit, QObject::tr("Delete Source"), {}, onDocument(&MyDocument::handleDeleteSource));
    edit->addSeparator();
    addItem(edit, QObject::tr("&Find"), QKeySequence::Find,
            onDocument(&MyDocument::focusSearchField));
    edit->addSeparator();
    addItem(edit, QObject::tr("&Preferences..."), standardOr(QKeySequence::Preferences, "Ctrl+,"),
            [this] { handleShowPrefs(); });

    QMenu* view = bar->addMenu(QObject::tr("&View"));
    const QStringList tabs = {QObject::tr("&Individuals"), QObject::tr("F&amilies"),
                              QObject::tr("&Sources"), QObject::tr("&Descendants")};
    for (int i = 0; i < tabs.size(); ++i)
        addItem(view, tabs[i], QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 1)), [w, i] {
            if (MyDocument* document = documentOf(w); document && document->mainTabView)
                document->mainTabView->setCurrentIndex(i);
        });

    QMenu* reports = bar->addMenu(QObject::tr("&Reports"));
    addItem(reports, QObject::tr("&Descendants Report..."), {},
            [this] { handleDescendantReport(); });
    addItem(reports, QObject::tr("&Ancestors Report..."), {}, [this] { handleAncestorsReport(); });
    reports->addSeparator();
    addItem(reports, QObject::tr("Descendants &GEDCOM..."), {},
            [this] { handleDescendantsGEDCOM(); });
    addItem(reports, QObject::tr("Ancestors G&EDCOM..."), {}, [this] { handleAncestorsGEDCOM(); });

    QMenu* panels = bar->addMenu(QObject::tr("&Panels"));
    struct PanelItem {
        const char* title;
        PanelKind kind;
        void (AppController::*command)();
    };
    static const PanelItem items[] = {
        {"&Individual Detail", PanelKind::IndiDetail, &AppController::handleShowIndiDetail},
        {"&Family Detail", PanelKind::FamDetail, &AppController::handleShowFamDetail},
        {"&Events", PanelKind::EventViewer, &AppController::handleShowEventViewer},
        {"&Notes", PanelKind::NoteViewer, &AppController::handleShowNoteViewer},
        {"I&mages", PanelKind::ImageViewer, &AppController::handleShowImageViewer},
        {"&Raw GEDCOM", PanelKind::RawPanel, &AppController::handleShowGEDCOM},
    };
    int n = 0;
    for (const PanelItem& item : items) {
        QAction* action = addItem(panels, QObject::tr(item.title),
                                  QKeySequence(QStringLiteral("Ctrl+Shift+%1").arg(++n)),
                                  [this, command = item.command] { (this->*command)(); });
        action->setData(static_cast<int>(item.kind));
        action->setEnabled(PanelHub::shared().exists(item.kind));
    }
    // A panel that is not built yet has nothing to show.
    QObject::connect(panels, &QMenu::aboutToShow, panels, [panels] {
        for (QAction* action : panels->actions())
            action->setEnabled(
                PanelHub::shared().exists(static_cast<PanelKind>(action->data().toInt())));
    });
}
