// The preferences' switch for the person pages' pedigree: off unless stored, stored at each click,
// and obeyed by the next web export.

#include <QCheckBox>

#include "ExportGuiFixture.h"
#include "FloatingPanel.h"
#include "PrefsController.h"
#include "ReportCommands.h"

namespace {

// Both people have a death line, so the hiding of people who may be living does not take their
// names off the page. Cal's FAMC line leads through @F1@ to Bob, which gives the chart one
// ancestor to draw.
const char* const kFamily =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Cal /Smith/\n1 BIRT\n2 DATE 1850\n1 DEAT\n2 DATE 1910\n1 FAMC @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Smith/\n1 SEX M\n1 DEAT\n2 DATE 1890\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n"
    "0 TRLR\n";

class PrefsPedigreeTest : public ExportGuiFixture {
protected:
    // The folder answer is queued before the command runs, because the command asks for it. Each
    // call needs its own folder, so that the page read back comes from this export: "plain" gives
    // plain/INDI/I1.html, Cal's page.
    std::string exportPersonPage(MyDocument& document, const std::string& folder) {
        std::filesystem::create_directory(dir.path() / folder);
        FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file(folder))});
        ReportCommands::handleAllHTML(document);
        return read(folder + "/INDI/I1.html");
    }

    PrefsController& prefs = PrefsController::sharedPrefs();
    UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }
};

TEST_F(PrefsPedigreeTest, SwitchStartsOffAndEachClickIsStoredAndUsed) {
    MyDocument& document = openDocument(kFamily);
    prefs.showPrefs();
    EXPECT_FALSE(prefs.htmlPedigreeSwitch->isChecked());
    const std::string plain = exportPersonPage(document, "plain");
    // Finding Cal first proves that a page was written; an empty text would pass the next check
    // too.
    ASSERT_NE(plain.find("Cal"), std::string::npos);
    EXPECT_EQ(plain.find("<svg"), std::string::npos);

    prefs.htmlPedigreeSwitch->click();
    EXPECT_TRUE(prefs.htmlPedigreeSwitch->isChecked());
    EXPECT_TRUE(defaults().boolForKey("htmlPedigree"));
    const std::string charted = exportPersonPage(document, "charted");
    EXPECT_NE(charted.find("<svg"), std::string::npos);
    EXPECT_NE(charted.find("Bob Smith"), std::string::npos);

    // A second click stores false; the panel shown again starts from what is stored.
    prefs.htmlPedigreeSwitch->click();
    // An unset switch also reads as false, so only this check shows that the second click stored a
    // value.
    EXPECT_TRUE(defaults().hasStoredValue("htmlPedigree"));
    EXPECT_FALSE(defaults().boolForKey("htmlPedigree"));
    prefs.panel->orderOut();
    prefs.showPrefs();
    EXPECT_FALSE(prefs.htmlPedigreeSwitch->isChecked());
    prefs.panel->orderOut();
}

}  // namespace
