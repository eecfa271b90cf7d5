#pragma once
// The application object: main loop, modal runs of a window, modal sessions, sheets, quitting.
//
// Modal runs nest like a stack. `stopModal` ends the innermost one:
//   runModalForWindow      blocks in its own event loop until stopped, then returns the code;
//   beginModalForWindow    shows the window modally and returns at once; when stopped, its
//                          end call-back runs from the event loop after the current event,
//                          so a chain of modal waits (one per conflict, say) never nests;
//   modal sessions         the caller polls runModalSession between pieces of its own work.
//
// A sheet is a window shown modal to one other window (Qt's window modality). `endSheet` hides
// it and then runs its end call-back with the return code.

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class QEventLoop;

// Return codes shared by panels, sheets and alerts.
enum ModalResponse : int {
    ModalResponseCancel = 0,
    ModalResponseOK = 1,
    ModalResponseStop = -1000,
    ModalResponseAbort = -1001,
    ModalResponseContinue = -1002,
};

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationDidFinishLaunching() {}
    // False keeps the application running.
    virtual bool applicationShouldTerminate() { return true; }
};

class ModalSession;

class Application : public QObject {
    Q_OBJECT
public:
    using SheetDidEnd = std::function<void(int returnCode)>;

    static Application& sharedApplication();

    // Creates the QApplication, calls the delegate once the loop runs, and runs it.
    static int applicationMain(int argc, char** argv, ApplicationDelegate* delegate);

    void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }
    ApplicationDelegate* delegate() const { return delegate_; }

    // Asks the delegate, then the documents ("save changes?"); quits when all agree.
    // Returns false when the quit was cancelled.
    bool terminate();

    int runModalForWindow(QWidget* window);
    void beginModalForWindow(QWidget* window, std::function<void(int returnCode)> didEnd);
    void stopModal() { stopModalWithCode(ModalResponseStop); }
    void stopModalWithCode(int returnCode);
    void abortModal() { stopModalWithCode(ModalResponseAbort); }
    QWidget* modalWindow() const;

    ModalSession* beginModalSessionForWindow(QWidget* window);
    // Handles the pending events; ModalResponseContinue until the session is stopped.
    int runModalSession(ModalSession* session);
    void endModalSession(ModalSession* session);

    // False (and nothing shown) when the sheet is already up or there is no window.
    bool beginSheet(QWidget* sheet, QWidget* window, SheetDidEnd didEnd);
    void endSheet(QWidget* sheet, int returnCode = ModalResponseStop);
    bool isSheet(QWidget* sheet) const;
    // Hides a window (a sheet, a panel, a modal window).
    static void orderOut(QWidget* window);

private:
    Application() = default;
    struct ModalRun {
        QWidget* window;
        QEventLoop* loop = nullptr;  // set for runModalForWindow
        ModalSession* session = nullptr;
        std::function<void(int)> didEnd;  // set for beginModalForWindow
        int code = ModalResponseContinue;
        bool stopped = false;
    };
    struct Sheet {
        QWidget* sheet;
        QWidget* window;
        SheetDidEnd didEnd;
        QWidget* oldParent;
        Qt::WindowFlags oldFlags;
    };
    void showModal(QWidget* window);

    ApplicationDelegate* delegate_ = nullptr;
    std::vector<std::shared_ptr<ModalRun>> modal_;
    std::vector<Sheet> sheets_;
};

class ModalSession {
public:
    QWidget* window() const { return window_; }

private:
    friend class Application;
    explicit ModalSession(QWidget* window) : window_(window) {}
    QWidget* window_;
};
