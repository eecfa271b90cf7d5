#include "PanelShortcuts.h"

#include <QApplication>
#include <QEvent>
#include <QShortcut>
#include <QWidget>

#include "CommandTable.h"
#include "FloatingPanel.h"
#include "MyDocument.h"

namespace {

// Gives each panel the keys of the command table the first time it is shown. They are window
// shortcuts, so a text editor in the panel keeps its own keys (undo, select all) while it has
// the focus and can use them.
class PanelShortcutInstaller : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* window = qobject_cast<FloatingPanel*>(watched);
        if (!window || window->property("kinloomPanelShortcuts").toBool()) return false;
        window->setProperty("kinloomPanelShortcuts", true);
        for (const Command& command : commandTable())
            for (const QKeySequence& keys : command.keys) {
                auto* shortcut = new QShortcut(keys, window);
                shortcut->setContext(Qt::WindowShortcut);
                QObject::connect(shortcut, &QShortcut::activated, window, [&command] {
                    MyDocument* document = MyDocument::current();
                    if (command.isEnabled(document)) command.run(document);
                });
            }
        return false;
    }
};

}  // namespace

void installPanelShortcuts() {
    static PanelShortcutInstaller* installer = nullptr;
    if (installer || !qApp) return;
    installer = new PanelShortcutInstaller(qApp);
    qApp->installEventFilter(installer);
}
