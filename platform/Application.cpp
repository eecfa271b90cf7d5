// Modal runs and sheets on Qt's window modality and nested event loops.

#include "Application.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "DocumentController.h"

Application& Application::sharedApplication() {
    static Application* app = new Application;  // lives to the end, like the main loop
    return *app;
}

int Application::applicationMain(int argc, char** argv, ApplicationDelegate* delegate) {
    QApplication qtApp(argc, argv);
    Application& app = sharedApplication();
    app.setDelegate(delegate);
    // The zero timer cannot fire until exec() runs the loop, so the delegate may open windows or
    // start modal runs from its launch call.
    QTimer::singleShot(0, &app, [&app] {
        if (app.delegate_) app.delegate_->applicationDidFinishLaunching();
    });
    return qtApp.exec();
}

// Both questions come before anything is closed, so a refusal at either one leaves every document
// open.
bool Application::terminate() {
    if (delegate_ && !delegate_->applicationShouldTerminate()) return false;
    if (!DocumentController::sharedDocumentController().reviewUnsavedDocuments()) return false;
    DocumentController::sharedDocumentController().closeAllDocuments();
    QCoreApplication::quit();
    return true;
}

void Application::showModal(QWidget* window) {
    // Qt reads the modality when a window is shown, so a visible window is shown again.
    if (window->windowModality() != Qt::ApplicationModal) {
        // A window that is already application-modal skips this step and is not hidden and shown
        // again.
        const bool wasVisible = window->isVisible();
        if (wasVisible) window->hide();
        window->setWindowModality(Qt::ApplicationModal);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

// The loop lives on this stack frame and ends through stopModalWithCode, which finds it by way of
// modal_. The window is not hidden here; that is left to the caller.
int Application::runModalForWindow(QWidget* window) {
    auto run = std::make_shared<ModalRun>();
    run->window = window;
    QEventLoop loop;
    run->loop = &loop;
    modal_.push_back(run);
    showModal(window);
    loop.exec(QEventLoop::DialogExec);
    std::erase(modal_, run);
    return run->code;
}

void Application::beginModalForWindow(QWidget* window, std::function<void(int)> didEnd) {
    auto run = std::make_shared<ModalRun>();
    run->window = window;
    run->didEnd = std::move(didEnd);
    modal_.push_back(run);
    showModal(window);
}

void Application::stopModalWithCode(int returnCode) {
    // A stopped run can stay listed until its loop returns or its session ends, so stopped ones
    // are passed over. With A below B, the first stop ends B and a second ends A, even if B's loop
    // has not returned yet.
    auto it = std::find_if(modal_.rbegin(), modal_.rend(), [](auto& r) { return !r->stopped; });
    if (it == modal_.rend()) return;
    auto run = *it;
    run->stopped = true;
    run->code = returnCode;
    if (run->loop) {
        run->loop->exit();
    } else if (run->didEnd) {
        // Removed before the call-back runs, so the call-back can begin another modal run. The
        // lambda's copy of the pointer keeps this one alive until then. A session is only marked
        // stopped, for its next poll to report.
        std::erase(modal_, run);
        QTimer::singleShot(0, this, [run] { run->didEnd(run->code); });
    }
}

QWidget* Application::modalWindow() const {
    for (auto it = modal_.rbegin(); it != modal_.rend(); ++it)
        if (!(*it)->stopped) return (*it)->window;
    return nullptr;
}

// The session stays valid until endModalSession, which deletes it.
ModalSession* Application::beginModalSessionForWindow(QWidget* window) {
    auto run = std::make_shared<ModalRun>();
    run->window = window;
    run->session = new ModalSession(window);
    modal_.push_back(run);
    showModal(window);
    return run->session;
}

int Application::runModalSession(ModalSession* session) {
    // Events come first, so a stop made while they are handled is reported by this same call. A
    // session no longer listed answers ModalResponseAbort.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (auto& run : modal_)
        if (run->session == session) return run->stopped ? run->code : ModalResponseContinue;
    return ModalResponseAbort;
}

void Application::endModalSession(ModalSession* session) {
    std::erase_if(modal_, [&](auto& run) { return run->session == session; });
    delete session;
}

bool Application::beginSheet(QWidget* sheet, QWidget* window, SheetDidEnd didEnd) {
    if (!sheet || !window || isSheet(sheet)) return false;
    window = window->window();
    // The parent and flags are saved because setParent below overwrites both, and endSheet puts
    // them back.
    sheets_.push_back(
        {sheet, window, std::move(didEnd), sheet->parentWidget(), sheet->windowFlags()});
    // The window owns its children: hand the sheet back before the window deletes it.
    QPointer<QWidget> guard(sheet);
    connect(window, &QObject::destroyed, sheet, [this, guard] {
        if (!guard) return;
        auto it = std::find_if(sheets_.begin(), sheets_.end(),
                               [&](const Sheet& s) { return s.sheet == guard; });
        if (it == sheets_.end()) return;
        // Moved out first, because erasing invalidates the entry. When the window goes away like
        // this, didEnd is not called.
        Sheet s = std::move(*it);
        sheets_.erase(it);
        guard->hide();
        guard->setParent(s.oldParent, s.oldFlags);
    });
    sheet->hide();
    sheet->setParent(window, Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    // Over the middle of its window, where the user is looking, whatever the window manager does.
    if (!sheet->testAttribute(Qt::WA_Resized)) sheet->adjustSize();
    // For a window centred at (500, 400) and a 420 by 460 sheet, whose own centre is (209, 229),
    // the sheet goes to (291, 171).
    sheet->move(window->frameGeometry().center() - sheet->rect().center());
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
    return true;
}

void Application::endSheet(QWidget* sheet, int returnCode) {
    auto it = std::find_if(sheets_.begin(), sheets_.end(),
                           [&](const Sheet& s) { return s.sheet == sheet; });
    if (it == sheets_.end()) return;
    // Taken off the list before didEnd runs, so the call-back may begin the same sheet again
    // without beginSheet refusing it.
    Sheet s = std::move(*it);
    sheets_.erase(it);
    // Otherwise destroying the window later would still run the hand-back for a sheet that has
    // left it.
    disconnect(s.window, &QObject::destroyed, sheet, nullptr);
    // The user answered in the sheet: typing goes on in the window it was on. A sheet cancelled
    // because the user went to another window leaves the focus where they went.
    const bool answered = sheet->isActiveWindow() || !QApplication::activeWindow();
    // The focus was checked before this line because hiding the sheet can itself change the active
    // window.
    sheet->hide();
    sheet->setParent(s.oldParent, s.oldFlags);
    sheet->setWindowModality(Qt::NonModal);
    if (answered && s.window->isVisible()) {
        s.window->raise();
        s.window->activateWindow();
    }
    // Last, when the sheet is hidden and has its old parent back, so the call-back is free to show
    // or reuse it.
    if (s.didEnd) s.didEnd(returnCode);
}

// True from beginSheet until endSheet or the destruction of the window; hiding the sheet through
// orderOut does not change it.
bool Application::isSheet(QWidget* sheet) const {
    return std::any_of(sheets_.begin(), sheets_.end(),
                       [&](const Sheet& s) { return s.sheet == sheet; });
}

void Application::orderOut(QWidget* window) {
    if (window) window->hide();
}
