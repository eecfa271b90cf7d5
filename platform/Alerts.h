#pragma once
// Alert panels (application-modal, answered before the call returns) and alert sheets (modal to
// one window, answered through a call-back).
//
// Buttons are given as default, alternate, other; an empty default reads "OK" and an empty
// alternate or other is left out. The answer is the pressed button's return code below.
//
// Tests never see a dialog: with a script set, every alert is answered by it at once (a sheet's
// call-back also runs before beginAlertSheet returns). Every alert, scripted or not, is recorded.

#include <functional>
#include <string>
#include <vector>

class QWidget;

enum AlertReturn : int {
    AlertDefaultReturn = 1,
    AlertAlternateReturn = 0,
    AlertOtherReturn = -1,
};

struct AlertRequest {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;  // default, then alternate and other when given
    bool sheet = false;
};

int runAlertPanel(const std::string& title, const std::string& message,
                  const std::string& defaultButton = "OK", const std::string& alternateButton = "",
                  const std::string& otherButton = "");

void beginAlertSheet(const std::string& title, const std::string& defaultButton,
                     const std::string& alternateButton, const std::string& otherButton,
                     QWidget* window, std::function<void(int returnCode)> didEnd,
                     const std::string& message);

class Alerts {
public:
    using Script = std::function<int(const AlertRequest&)>;

    // An empty script shows real dialogs again.
    static void setScript(Script script);
    // Answers every alert by pressing the button with this title; an alert without such a
    // button fails the expectation loudly (the test named a button that is not there).
    static void pressButton(const std::string& title);
    static bool isScripted();

    static const std::vector<AlertRequest>& shown();
    static void clearShown();

    // The return code of button number `index` (0 default, 1 alternate, 2 other).
    static int returnCodeForButton(std::size_t index);
};
