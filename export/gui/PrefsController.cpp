#include "PrefsController.h"

#include <QCheckBox>
#include <QFormLayout>

#include "Controls.h"
#include "FloatingPanel.h"
#include "UserDefaults.h"

namespace {

constexpr const char* kTitleKey = "htmlTitle";
constexpr const char* kTimestampKey = "htmlIncludeTimestamp";
constexpr const char* kEmailKey = "htmlEmailAddress";
constexpr const char* kHideLivingKey = "htmlHideLiving";
constexpr const char* kNewDocumentVersionKey = "newDocumentVersion";
constexpr const char* kGedcom55 = "GEDCOM 5.5";
constexpr const char* kGedcom70 = "GEDCOM 7.0";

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

    panel->setTabOrder(newDocumentVersionMenu, htmlTitleText);
    panel->setTabOrder(htmlTitleText, htmlTimestampSwitch);
    panel->setTabOrder(htmlTimestampSwitch, htmlEmailText);
    panel->setTabOrder(htmlEmailText, htmlHideLivingSwitch);
    panel->adjustSize();
}

void PrefsController::showPrefs() {
    const UserDefaults& defaults = UserDefaults::standardUserDefaults();
    htmlTitleText->setStringValue(defaults.stringForKey(kTitleKey).value_or(""));
    htmlEmailText->setStringValue(defaults.stringForKey(kEmailKey).value_or(""));
    htmlTimestampSwitch->setChecked(defaults.boolForKey(kTimestampKey));
    htmlHideLivingSwitch->setChecked(defaults.boolForKey(kHideLivingKey));
    newDocumentVersionMenu->selectItemWithTitle(newDocumentsInGedcom7() ? kGedcom70 : kGedcom55);
    panel->makeKeyAndOrderFront();
}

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
    htmlTitleText->setModified(false);
}

void PrefsController::handleHtmlChangeEmail() {
    if (!htmlEmailText->isModified()) return;
    UserDefaults::standardUserDefaults().setString(kEmailKey, htmlEmailText->stringValue());
    htmlEmailText->setModified(false);
}

void PrefsController::handleHtmlChangeTimestamp() {
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setBool(kTimestampKey, !defaults.boolForKey(kTimestampKey));
}

void PrefsController::handleHtmlChangeHideLiving() {
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setBool(kHideLivingKey, !defaults.boolForKey(kHideLivingKey));
}
