// The preferences' switch for people who may be living: on as registered at launch, stored at
// each click, and obeyed by the next web export.

#include <QCheckBox>

#include "AppController.h"
#include "ExportGuiFixture.h"
#include "FloatingPanel.h"
#include "PrefsController.h"
#include "ReportCommands.h"

namespace {

// Born in 1990 with no death line: possibly living for a long time yet.
const char* const kLiving =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Tom /Walker/\n1 BIRT\n2 DATE 3 APR 1990\n2 PLAC Secret Town\n"
    "0 TRLR\n";

class PrefsHideLivingTest : public ExportGuiFixture {
protected:
    std::string exportPersonPage(MyDocument& document, const std::string& folder) {
        std::filesystem::create_directory(dir.path() / folder);
        FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file(folder))});
        ReportCommands::handleAllHTML(document);
        return read(folder + "/INDI/I1.html");
    }

    PrefsController& prefs = PrefsController::sharedPrefs();
    UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }
};

TEST_F(PrefsHideLivingTest, SwitchStartsOnAndEachClickIsStoredAndUsed) {
    MyDocument& document = openDocument(kLiving);
    prefs.showPrefs();
    EXPECT_TRUE(prefs.htmlHideLivingSwitch->isChecked());
    EXPECT_FALSE(defaults().hasStoredValue("htmlHideLiving"));
    const std::string hidden = exportPersonPage(document, "hidden");
    EXPECT_NE(hidden.find("Details withheld"), std::string::npos);
    EXPECT_EQ(hidden.find("Secret Town"), std::string::npos);

    prefs.htmlHideLivingSwitch->click();
    EXPECT_FALSE(prefs.htmlHideLivingSwitch->isChecked());
    EXPECT_TRUE(defaults().hasStoredValue("htmlHideLiving"));
    EXPECT_FALSE(defaults().boolForKey("htmlHideLiving"));
    const std::string shown = exportPersonPage(document, "shown");
    EXPECT_EQ(shown.find("Details withheld"), std::string::npos);
    EXPECT_NE(shown.find("Secret Town"), std::string::npos);

    // A second click stores true again; the panel shown again starts from what is stored.
    prefs.htmlHideLivingSwitch->click();
    EXPECT_TRUE(defaults().boolForKey("htmlHideLiving"));
    prefs.panel->orderOut();
    prefs.showPrefs();
    EXPECT_TRUE(prefs.htmlHideLivingSwitch->isChecked());
    prefs.panel->orderOut();
}

}  // namespace
