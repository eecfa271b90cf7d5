// Modal runs, modal sessions and sheets.

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "Application.h"
#include "PlatformFixture.h"

using Modal = PlatformFixture;

TEST_F(Modal, NestedRunsStopInnermostFirstWithTheirCodes) {
    Application& app = Application::sharedApplication();
    QWidget outer, inner;
    std::vector<int> codes;
    // runModalForWindow blocks, so the checks are queued beforehand and run inside the loop it
    // starts. The inner run is prepared the same way.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(app.modalWindow(), &outer);
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(app.modalWindow(), &inner);
            EXPECT_TRUE(inner.isModal());
            // A stop applies to the innermost run. The inner call returns 7 and is recorded first;
            // only then does the stopModal below reach the outer run, which returns
            // ModalResponseStop.
            app.stopModalWithCode(7);
        });
        codes.push_back(app.runModalForWindow(&inner));
        app.stopModal();
    });
    codes.push_back(app.runModalForWindow(&outer));
    EXPECT_EQ(codes, (std::vector<int>{7, ModalResponseStop}));
    EXPECT_EQ(app.modalWindow(), nullptr);
    app.stopModal();  // nothing to stop: no effect
}

TEST_F(Modal, ChainedModalWaitsDoNotNest) {
    // Each end call-back starts the next wait, as a scan with one wait per conflict does; the
    // call-back must run after the handler that stopped the run has returned.
    Application& app = Application::sharedApplication();
    QWidget window;
    int depth = 0, ended = 0;
    // The function captures itself by reference so that each call-back can start the next wait.
    // Since beginModalForWindow returns at once, the chain does not grow the stack.
    std::function<void()> next = [&] {
        app.beginModalForWindow(&window, [&](int code) {
            EXPECT_EQ(code, 3);
            // The depth is 1 only while stopModalWithCode is on the stack, so zero here proves
            // that the call-back was delivered later.
            EXPECT_EQ(depth, 0) << "the end call-back ran inside the button's handler";
            ++ended;
            if (ended < 50) next();
        });
    };
    next();
    QEventLoop loop;
    std::function<void()> press = [&] {
        ++depth;
        app.stopModalWithCode(3);  // what a button of the modal window does
        --depth;
        // The call-back for this press has not run yet, so ended is one behind: on the 50th press
        // it still reads 49, and the loop is told to quit.
        if (ended < 49)
            QTimer::singleShot(0, press);
        else
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
    };
    QTimer::singleShot(0, press);
    loop.exec();
    // Delivers a last call-back that may still be queued when the loop ends.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 50);
    EXPECT_EQ(app.modalWindow(), nullptr);
}

TEST_F(Modal, SessionContinuesUntilStopped) {
    Application& app = Application::sharedApplication();
    QWidget progress;
    // Beginning a session shows the window without blocking. Each runModalSession call handles
    // waiting events and returns, so the caller can do its work between calls.
    ModalSession* session = app.beginModalSessionForWindow(&progress);
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(app.runModalSession(session), ModalResponseContinue);
    // The timer fires while the next runModalSession call handles events, and that same call
    // returns the code.
    QTimer::singleShot(0, [&] { app.stopModalWithCode(ModalResponseOK); });
    EXPECT_EQ(app.runModalSession(session), ModalResponseOK);
    app.endModalSession(session);
    EXPECT_EQ(app.modalWindow(), nullptr);
    Application::orderOut(&progress);
    EXPECT_FALSE(progress.isVisible());
}

TEST_F(Modal, SheetIsWindowModalAndEndsThroughItsCallBack) {
    Application& app = Application::sharedApplication();
    QWidget window;
    window.show();
    QWidget sheet;  // owned here, as a shared chooser panel is by its controller
    std::vector<int> ended;
    // The sheet is already hidden when the call-back runs, so the call-back may open something
    // else in its place.
    ASSERT_TRUE(app.beginSheet(&sheet, &window, [&](int code) {
        EXPECT_FALSE(sheet.isVisible());
        ended.push_back(code);
    }));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.parentWidget(), &window);
    EXPECT_FALSE(app.beginSheet(&sheet, &window, nullptr)) << "a sheet already up";
    app.endSheet(&sheet, ModalResponseOK);
    // The call-back belongs to one showing only: this second end must not add another code to the
    // list.
    app.endSheet(&sheet, ModalResponseOK);  // a second end finds no sheet
    EXPECT_EQ(ended, std::vector<int>{ModalResponseOK});
    // The parent is given back because the sheet is owned elsewhere and must not be deleted along
    // with the window.
    EXPECT_EQ(sheet.parentWidget(), nullptr);
    EXPECT_FALSE(app.isSheet(&sheet));
}

TEST_F(Modal, SheetOutlivesTheWindowItWasShownOn) {
    Application& app = Application::sharedApplication();
    auto* window = new QWidget;
    window->show();
    QWidget sheet;
    bool ended = false;
    app.beginSheet(&sheet, window, [&](int) { ended = true; });
    // Qt deletes a widget's children with it, and this sheet lives on the stack. It has to be
    // detached before the window destroys its children, or it would be deleted wrongly.
    delete window;
    EXPECT_EQ(sheet.parentWidget(), nullptr);
    EXPECT_FALSE(app.isSheet(&sheet));
    // Losing the window is not an answer, so the call-back is dropped without a code.
    EXPECT_FALSE(ended);
    // It can be used again on another window.
    QWidget other;
    other.show();
    EXPECT_TRUE(app.beginSheet(&sheet, &other, nullptr));
    app.endSheet(&sheet);
}
