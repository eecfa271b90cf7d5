#include "PanelShortcuts.h"

#include <QApplication>
#include <QEvent>
#include <QShortcut>
#include <QWidget>

#include "FloatingPanel.h"
#include "MyDocument.h"

namespace {

// Gives each panel its shortcuts the first time it is shown. They are window shortcuts,
// so a text editor in the panel keeps its own undo while it has the focus.
class PanelShortcutInstaller : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* window = qobject_cast<FloatingPanel*>(watched);
        if (!window || window->property("kinloomPanelShortcuts").toBool()) return false;
        window->setProperty("kinloomPanelShortcuts", true);
        add(window, QKeySequence(tr("Ctrl+Z")), [](MyDocument& d) { d.handleUndo(); });
        add(window, QKeySequence(tr("Ctrl+Shift+Z")), [](MyDocument& d) { d.handleRedo(); });
        add(window, QKeySequence(tr("Ctrl+Y")), [](MyDocument& d) { d.handleRedo(); });
        add(window, QKeySequence(tr("Ctrl+S")), [](MyDocument& d) { d.saveDocument(); });
        add(window, QKeySequence(tr("Ctrl+W")), [](MyDocument& d) { d.close(); });
        return false;
    }

private:
    template <class F>
    static void add(QWidget* window, const QKeySequence& keys, F command) {
        auto* shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, [command] {
            if (MyDocument* document = MyDocument::current()) command(*document);
        });
    }
};

}  // namespace

void installPanelShortcuts() {
    static PanelShortcutInstaller* installer = nullptr;
    if (installer || !qApp) return;
    installer = new PanelShortcutInstaller(qApp);
    qApp->installEventFilter(installer);
}
