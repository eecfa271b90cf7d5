/*
 * Ties the controls of one settings panel to the application's stored defaults, in both
 * directions. showPrefs copies the stored values into the controls, and each control's handler
 * writes its own key back when the user changes it. The verification limits come from a single
 * table that supplies their keys, labels, ranges and target fields to the code building, filling
 * and reading them. The static readers go to the store and not to the controls, so they work
 * without the panel having been made.
 */
#include "PrefsController.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <algorithm>

#include "Controls.h"
#include "FloatingPanel.h"
#include "UserDefaults.h"

namespace {

// The names the values are stored under. Renaming one leaves a value already stored under the old
// name unread.
constexpr const char* kTitleKey = "htmlTitle";
constexpr const char* kTimestampKey = "htmlIncludeTimestamp";
constexpr const char* kEmailKey = "htmlEmailAddress";
constexpr const char* kHideLivingKey = "htmlHideLiving";
constexpr const char* kPedigreeKey = "htmlPedigree";
constexpr const char* kNewDocumentVersionKey = "newDocumentVersion";
// These titles are menu text and stored value at once. If the 7.0 title is reworded,
// newDocumentsInGedcom7 no longer recognises a choice stored with the old wording.
constexpr const char* kGedcom55 = "GEDCOM 5.5";
constexpr const char* kGedcom70 = "GEDCOM 7.0";

// The verification thresholds: one row each, in the order they are shown.
struct Threshold {
    // The settings key, which also serves as the object name of the spin box.
    const char* key;
    const char* label;
    // The field of VerifyThresholds this row stands for; the member pointer lets one loop serve
    // all rows.
    int VerifyThresholds::*member;
    // The upper end both for the spin box and for a stored value when it is read; the lower end is
    // 0 for every row.
    int maximum;
};
// A new row here is enough to give a threshold its field, its default for registering and its
// reading. The order is shared with verifyThresholdFields, which is filled by walking this table
// and later matched to it by index.
constexpr Threshold kThresholds[] = {
    {"verifyMaxDeathAge", "Age at death at most:", &VerifyThresholds::maxDeathAge, 999},
    {"verifyMaxLivingAge", "Unmarried, without death, at most:", &VerifyThresholds::maxLivingAge,
     999},
    {"verifyMinMotherAge", "Mother at a birth at least:", &VerifyThresholds::minMotherAge, 999},
    {"verifyMaxMotherAge", "Mother at a birth at most:", &VerifyThresholds::maxMotherAge, 999},
    {"verifyMinFatherAge", "Father at a birth at least:", &VerifyThresholds::minFatherAge, 999},
    {"verifyMaxFatherAge", "Father at a birth at most:", &VerifyThresholds::maxFatherAge, 999},
    {"verifyMinMarriageAge", "Age at marriage at least:", &VerifyThresholds::minMarriageAge, 999},
    {"verifyMaxSpouseAgeGap",
     "Spouses' ages differ by at most:", &VerifyThresholds::maxSpouseAgeGap, 999},
    {"verifyMaxChildrenSpan", "Children's births span at most:", &VerifyThresholds::maxChildrenSpan,
     999},
    {"verifyMaxChildrenGap", "Gap between children at most:", &VerifyThresholds::maxChildrenGap,
     999},
    {"verifyMaxChildren", "Children per person at most:", &VerifyThresholds::maxChildren, 9999},
    {"verifyApproximateYears",
     "ABT, EST and CAL reach (years):", &VerifyThresholds::approximateYears, 50},
};

}  // namespace

PrefsController& PrefsController::sharedPrefs() {
    static PrefsController* shared = new PrefsController;  // lives to the end, with its panel
    return *shared;
}

PrefsController::PrefsController() {
    initNib();
}

void PrefsController::initNib() {
    panel = new FloatingPanel("Preferences");
    panel->setObjectName("Prefs");
    auto* form = new QFormLayout(panel);
    form->setContentsMargins(16, 16, 16, 16);

    newDocumentVersionMenu = new PopUpButton(panel);
    newDocumentVersionMenu->setObjectName("newDocumentVersionMenu");
    newDocumentVersionMenu->addItemsWithTitles({kGedcom55, kGedcom70});
    form->addRow("New documents:", newDocumentVersionMenu);

    htmlTitleText = new TextField(panel);
    htmlTitleText->setObjectName("htmlTitleText");
    htmlTitleText->setMinimumWidth(260);
    form->addRow("Web site title:", htmlTitleText);

    htmlTimestampSwitch = new QCheckBox("Include a timestamp on every page", panel);
    htmlTimestampSwitch->setObjectName("htmlTimestampSwitch");
    form->addRow("", htmlTimestampSwitch);

    htmlEmailText = new TextField(panel);
    htmlEmailText->setObjectName("htmlEmailText");
    form->addRow("Contact e-mail address:", htmlEmailText);

    htmlHideLivingSwitch = new QCheckBox("Withhold the details of people who may be living", panel);
    htmlHideLivingSwitch->setObjectName("htmlHideLivingSwitch");
    form->addRow("", htmlHideLivingSwitch);

    htmlPedigreeSwitch = new QCheckBox("End each person's page with a small pedigree chart", panel);
    htmlPedigreeSwitch->setObjectName("htmlPedigreeSwitch");
    form->addRow("", htmlPedigreeSwitch);

    newDocumentVersionMenu->setAction([this] { handleChangeNewDocumentVersion(); });
    // editingFinished comes with Return and with leaving the field.
    QObject::connect(htmlTitleText, &QLineEdit::editingFinished, panel,
                     [this] { handleHtmlChangeTitle(); });
    QObject::connect(htmlEmailText, &QLineEdit::editingFinished, panel,
                     [this] { handleHtmlChangeEmail(); });
    // clicked comes from the user only, never from setChecked when the panel is filled.
    QObject::connect(htmlTimestampSwitch, &QCheckBox::clicked, panel,
                     [this] { handleHtmlChangeTimestamp(); });
    QObject::connect(htmlHideLivingSwitch, &QCheckBox::clicked, panel,
                     [this] { handleHtmlChangeHideLiving(); });
    QObject::connect(htmlPedigreeSwitch, &QCheckBox::clicked, panel,
                     [this] { handleHtmlChangePedigree(); });

    // Has to come before the tab order is set, because the loop below runs over the fields this
    // call creates.
    initVerifyGroup(form);

    panel->setTabOrder(newDocumentVersionMenu, htmlTitleText);
    panel->setTabOrder(htmlTitleText, htmlTimestampSwitch);
    panel->setTabOrder(htmlTimestampSwitch, htmlEmailText);
    panel->setTabOrder(htmlEmailText, htmlHideLivingSwitch);
    panel->setTabOrder(htmlHideLivingSwitch, htmlPedigreeSwitch);
    // setTabOrder links two widgets at a time, so the chain is laid from first to last: the last
    // check box leads to the first threshold, and each threshold to the one after it.
    QWidget* previous = htmlPedigreeSwitch;
    for (QSpinBox* field : verifyThresholdFields) {
        panel->setTabOrder(previous, field);
        previous = field;
    }
    // Comes last, so that the size takes in every row, including the verification group.
    panel->adjustSize();
}

void PrefsController::initVerifyGroup(QFormLayout* form) {
    auto* group = new QGroupBox("Verification (years, or children)", panel);
    group->setObjectName("verifyGroup");
    auto* fields = new QFormLayout(group);
    for (const Threshold& threshold : kThresholds) {
        auto* field = new QSpinBox(group);
        field->setObjectName(threshold.key);
        field->setRange(0, threshold.maximum);
        fields->addRow(threshold.label, field);
        verifyThresholdFields.push_back(field);
        // The key is copied into the handler because the loop's reference is gone by the time a
        // signal arrives. The signal also comes while the user types: entering 45 in an empty
        // field reports 4 and then 45, and each is stored in turn if it differs from the value
        // held.
        QObject::connect(field, &QSpinBox::valueChanged, panel, [this, key = threshold.key](int v) {
            if (filling_) return;
            UserDefaults& defaults = UserDefaults::standardUserDefaults();
            // A value the user leaves as it was stays a registered default.
            if (defaults.integerForKey(key) != v) defaults.setInteger(key, v);
        });
    }
    form->addRow(group);
}

// Takes the values from a default-constructed VerifyThresholds, so the registered defaults cannot
// drift from those of the struct.
std::vector<std::pair<const char*, int>> PrefsController::verifyThresholdDefaults() {
    const VerifyThresholds defaults;
    std::vector<std::pair<const char*, int>> out;
    for (const Threshold& threshold : kThresholds)
        out.emplace_back(threshold.key, defaults.*threshold.member);
    return out;
}

// Starts from the struct's own defaults and overwrites only those members whose key has a value.
// What is stored may lie outside the range of the spin box, so it is clamped: for
// "verifyMaxDeathAge", 1200 reads as 999 and -3 as 0. The clamping is done in long long, before
// the cast, so a huge number cannot wrap into a plausible int.
VerifyThresholds PrefsController::verifyThresholds() {
    const UserDefaults& defaults = UserDefaults::standardUserDefaults();
    VerifyThresholds thresholds;
    for (const Threshold& threshold : kThresholds)
        if (defaults.objectForKey(threshold.key))
            thresholds.*threshold.member = static_cast<int>(
                std::clamp<long long>(defaults.integerForKey(threshold.key), 0, threshold.maximum));
    return thresholds;
}

void PrefsController::showPrefs() {
    const UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // A title or address without a stored value shows as an empty field.
    htmlTitleText->setStringValue(defaults.stringForKey(kTitleKey).value_or(""));
    htmlEmailText->setStringValue(defaults.stringForKey(kEmailKey).value_or(""));
    htmlTimestampSwitch->setChecked(defaults.boolForKey(kTimestampKey));
    htmlHideLivingSwitch->setChecked(defaults.boolForKey(kHideLivingKey));
    htmlPedigreeSwitch->setChecked(defaults.boolForKey(kPedigreeKey));
    newDocumentVersionMenu->selectItemWithTitle(newDocumentsInGedcom7() ? kGedcom70 : kGedcom55);
    const VerifyThresholds thresholds = verifyThresholds();
    // Setting a spin box raises the same signal as an edit. Without this flag merely opening the
    // panel could change the settings: a stored 1200 is shown as 999, and that 999 would be
    // written back.
    filling_ = true;
    for (size_t i = 0; i < verifyThresholdFields.size(); ++i)
        verifyThresholdFields[i]->setValue(thresholds.*kThresholds[i].member);
    filling_ = false;
    panel->makeKeyAndOrderFront();
}

// An absent value compares unequal, so nothing stored, or any text but the exact 7.0 title, means
// GEDCOM 5.5.
bool PrefsController::newDocumentsInGedcom7() {
    return UserDefaults::standardUserDefaults().stringForKey(kNewDocumentVersionKey) == kGedcom70;
}

void PrefsController::handleChangeNewDocumentVersion() {
    UserDefaults::standardUserDefaults().setString(kNewDocumentVersionKey,
                                                   newDocumentVersionMenu->titleOfSelectedItem());
}

// Leaving a field that was not edited stores nothing, so a registered default stays a default.
void PrefsController::handleHtmlChangeTitle() {
    if (!htmlTitleText->isModified()) return;
    UserDefaults::standardUserDefaults().setString(kTitleKey, htmlTitleText->stringValue());
    // Return and then leaving the field signal the end of editing twice. With the mark cleared,
    // the second signal finds nothing to store.
    htmlTitleText->setModified(false);
}

// Works as the title does: the typed text is stored once, and the mark is cleared for the next
// edit.
void PrefsController::handleHtmlChangeEmail() {
    if (!htmlEmailText->isModified()) return;
    UserDefaults::standardUserDefaults().setString(kEmailKey, htmlEmailText->stringValue());
    htmlEmailText->setModified(false);
}

// Inverts what is stored without looking at the switch, so a call that does not come from a click
// leaves the switch as it was until the next showPrefs.
void PrefsController::handleHtmlChangeTimestamp() {
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setBool(kTimestampKey, !defaults.boolForKey(kTimestampKey));
}

void PrefsController::handleHtmlChangeHideLiving() {
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setBool(kHideLivingKey, !defaults.boolForKey(kHideLivingKey));
}

void PrefsController::handleHtmlChangePedigree() {
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setBool(kPedigreeKey, !defaults.boolForKey(kPedigreeKey));
}
