#pragma once
// The preferences panel "Prefs": the GEDCOM version of new documents, the web export's title,
// timestamp switch, contact address, whether people who may be living are kept off the pages and
// whether the person pages end with a small pedigree chart.
// The thresholds of Tools > Verify... are a group of their own.
// Every control stores its value the moment it is changed (no OK or Cancel); the next export
// reads it. A text field's change counts when the user presses Return or leaves the field.

#include <utility>
#include <vector>

#include "Verify.h"

class QCheckBox;
class QSpinBox;
class FloatingPanel;
class PopUpButton;
class TextField;

class PrefsController {
public:
    // The single instance, made on first use with its panel (hidden); it lives to the end.
    static PrefsController& sharedPrefs();

    // Fills the controls from the stored settings and brings the panel to the front.
    void showPrefs();

    // Whether "New documents:" says "GEDCOM 7.0" (the default is "GEDCOM 5.5").
    static bool newDocumentsInGedcom7();
    void handleChangeNewDocumentVersion();

    void handleHtmlChangeTitle();
    void handleHtmlChangeEmail();
    // Inverts the stored value; the switch was set from it when the panel was shown, so each
    // click keeps the two in step.
    void handleHtmlChangeTimestamp();
    // Inverts the stored "htmlHideLiving" the same way.
    void handleHtmlChangeHideLiving();
    // Inverts the stored "htmlPedigree" (off unless stored).
    void handleHtmlChangePedigree();

    // The verification thresholds as stored (registered defaults: VerifyThresholds{}).
    static VerifyThresholds verifyThresholds();
    // Each threshold's settings key and its default, for registering.
    static std::vector<std::pair<const char*, int>> verifyThresholdDefaults();

    PopUpButton* newDocumentVersionMenu = nullptr;
    TextField* htmlEmailText = nullptr;
    QCheckBox* htmlTimestampSwitch = nullptr;
    TextField* htmlTitleText = nullptr;
    QCheckBox* htmlHideLivingSwitch = nullptr;
    QCheckBox* htmlPedigreeSwitch = nullptr;
    FloatingPanel* panel = nullptr;
    // In the order of verifyThresholdDefaults(); each named after its key.
    std::vector<QSpinBox*> verifyThresholdFields;

private:
    PrefsController();
    void initNib();
    void initVerifyGroup(class QFormLayout* form);
    bool filling_ = false;  // showPrefs sets the fields; that is no change by the user
};
