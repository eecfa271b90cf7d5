// Alerts on QMessageBox, with the test script and the record of what was shown.

#include "Alerts.h"

#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

namespace {

// A function-local static is built on first use, so it is ready even for a call made during static
// initialization.
Alerts::Script& script() {
    static Alerts::Script s;
    return s;
}

std::vector<AlertRequest>& record() {
    static std::vector<AlertRequest> r;
    return r;
}

AlertRequest makeRequest(const std::string& title, const std::string& message,
                         const std::string& def, const std::string& alt, const std::string& other,
                         bool sheet) {
    // The first button is present in every request, so a box has at least one. "Save", "Cancel"
    // and an empty third title give {"Save", "Cancel"}.
    AlertRequest request{title, message, {def.empty() ? "OK" : def}, sheet};
    if (!alt.empty()) request.buttons.push_back(alt);
    if (!other.empty()) request.buttons.push_back(other);
    return request;
}

// The box maps each of its buttons back to our return codes.
QMessageBox* makeBox(const AlertRequest& request, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setIcon(QMessageBox::Warning);
    // Without a title the message moves up to the main text, so the box does not open with an
    // empty heading.
    box->setText(QString::fromStdString(request.title.empty() ? request.message : request.title));
    if (!request.title.empty()) box->setInformativeText(QString::fromStdString(request.message));
    // One role for each button that makeRequest can add; a fourth button would read past the end
    // of this array.
    const QMessageBox::ButtonRole roles[] = {QMessageBox::AcceptRole, QMessageBox::RejectRole,
                                             QMessageBox::DestructiveRole};
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
        QPushButton* b = box->addButton(QString::fromStdString(request.buttons[i]), roles[i]);
        // The code travels on the button itself, because QMessageBox's own result is not one of
        // our return codes when the buttons are custom.
        b->setProperty("kinloomReturn", Alerts::returnCodeForButton(i));
        if (i == 0) box->setDefaultButton(b);
    }
    return box;
}

// When no button was clicked, a box with a single button answers 1 and a box with more answers 0.
int returnOf(QMessageBox* box) {
    QAbstractButton* clicked = box->clickedButton();
    // Closing the box by Escape counts as the alternate button when there is one.
    if (!clicked) return box->buttons().size() > 1 ? AlertAlternateReturn : AlertDefaultReturn;
    return clicked->property("kinloomReturn").toInt();
}

// The request is recorded before the script runs, so a script that reads shown() finds its own
// alert last.
int answer(const AlertRequest& request) {
    record().push_back(request);
    return script()(request);
}

}  // namespace

int runAlertPanel(const std::string& title, const std::string& message,
                  const std::string& defaultButton, const std::string& alternateButton,
                  const std::string& otherButton) {
    AlertRequest request =
        makeRequest(title, message, defaultButton, alternateButton, otherButton, false);
    if (script()) return answer(request);
    record().push_back(request);
    QMessageBox* box = makeBox(request, nullptr);
    box->exec();
    // Read before the box is deleted, since the code is stored on a button the box owns.
    const int code = returnOf(box);
    delete box;
    return code;
}

void beginAlertSheet(const std::string& title, const std::string& defaultButton,
                     const std::string& alternateButton, const std::string& otherButton,
                     QWidget* window, std::function<void(int)> didEnd, const std::string& message) {
    AlertRequest request =
        makeRequest(title, message, defaultButton, alternateButton, otherButton, true);
    // Here didEnd runs inside this call, so whatever it relies on must be set up before the sheet
    // is begun.
    if (script()) {
        const int code = answer(request);
        if (didEnd) didEnd(code);
        return;
    }
    record().push_back(request);
    // Any widget will do as `window`: the sheet attaches to its top-level window. With none, the
    // box blocks the whole application instead.
    QMessageBox* box = makeBox(request, window ? window->window() : nullptr);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // The box outlives this call and deletes itself on closing. Qt defers that deletion, so the
    // handler below can still read the clicked button.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, didEnd] {
        if (didEnd) didEnd(returnOf(box));
    });
    box->open();
}

void Alerts::setScript(Script s) {
    script() = std::move(s);
}

void Alerts::pressButton(const std::string& title) {
    // The title is captured by value because the script outlives this call. With buttons {"Save",
    // "Cancel"}, pressing "Cancel" finds index 1 and answers 0.
    script() = [title](const AlertRequest& request) {
        for (std::size_t i = 0; i < request.buttons.size(); ++i)
            if (request.buttons[i] == title) return returnCodeForButton(i);
        std::fprintf(stderr, "scripted alert \"%s\" has no button \"%s\"\n", request.title.c_str(),
                     title.c_str());
        std::abort();
    };
}

bool Alerts::isScripted() {
    return static_cast<bool>(script());
}

const std::vector<AlertRequest>& Alerts::shown() {
    // This is the live list, so later alerts and clearShown alter what the caller holds; copy it
    // to keep a snapshot.
    return record();
}

void Alerts::clearShown() {
    record().clear();
}

int Alerts::returnCodeForButton(std::size_t index) {
    // Index 0 gives 1, index 1 gives 0 and index 2 gives -1, so the codes are not the indexes.
    static const int codes[] = {AlertDefaultReturn, AlertAlternateReturn, AlertOtherReturn};
    return index < 3 ? codes[index] : AlertOtherReturn;
}
