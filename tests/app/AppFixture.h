#pragma once
// Documents opened through the real framework and window, with the platform's edges scripted
// (platform/PlatformFixture.h) and the six record panels replaced by panels that log what the
// document tells them, in order.

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <memory>
#include <string>
#include <vector>

#include "AppController.h"
#include "FloatingPanel.h"
#include "MyDocument.h"
#include "PanelHub.h"
#include "Recovery.h"
#include "TableView.h"
#include "TestSupport.h"
#include "ViewText.h"
#include "platform/PlatformFixture.h"

inline std::string labelOf(const FieldPtr& record) {
    return record ? record->fieldValue() : "none";
}

// Logs "<name>.<call> <label>" for every record given, `call` named after the panel's own hook;
// "made <name>" when the hub first asks for it.
class LoggingPanel : public RecordPanel {
public:
    LoggingPanel(std::string name, std::string call, std::vector<std::string>& log)
        : name_(std::move(name)), call_(std::move(call)), log_(log), panel_(name_) {}
    FloatingPanel& panel() override { return panel_; }
    void show(const RecordDocument*, const FieldPtr& r) override { note(call_.c_str(), r); }

private:
    void note(const char* call, const FieldPtr& r) {
        log_.push_back(name_ + "." + call + " " + labelOf(r));
    }
    std::string name_;
    std::string call_;
    std::vector<std::string>& log_;
    FloatingPanel panel_;
};

class AppFixture : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // Each test its own recovery folder: tests that run at once never see each other's.
        recovery::setFolder(QString::fromStdString(path("recovery")));
        DocumentController::sharedDocumentController().setDocumentFactory(
            [] { return std::make_unique<MyDocument>(); }, "ged");
        static const char* names[] = {"indi", "fam", "event", "note", "image", "raw"};
        static const char* calls[] = {"updateWithIndi", "updateWithFam", "updateWithRecord",
                                      "setField",       "setRecord",     "setDataField"};
        for (std::size_t i = 0; i < kAllPanelKinds.size(); ++i) {
            const PanelKind kind = kAllPanelKinds[i];
            PanelHub::shared().setAccessor(kind, [this, i, name = names[i]]() -> RecordPanel& {
                if (!panels[i]) {
                    log.push_back(std::string("made ") + name);
                    panels[i] = std::make_unique<LoggingPanel>(name, calls[i], log);
                }
                return *panels[i];
            });
        }
    }
    void TearDown() override {
        PlatformFixture::TearDown();
        recovery::setFolder({});
        for (PanelKind kind : kAllPanelKinds) PanelHub::shared().setAccessor(kind, nullptr);
    }

    // Writes the GEDCOM text to a file of the temporary folder and opens it as the user would.
    MyDocument* openText(const std::string& text, const std::string& name = "family.ged") {
        testsupport::spit(path(name), text);
        return dynamic_cast<MyDocument*>(
            DocumentController::sharedDocumentController().openDocumentWithContentsOfFile(
                path(name)));
    }

    static std::string rowText(TableView& table, int row) { return viewtext::rowText(table, row); }
    static std::vector<std::string> column(TableView& table, const std::string& identifier) {
        return viewtext::column(table, identifier);
    }
    static std::string counter(QLabel* label) { return label->text().toStdString(); }

    std::vector<std::string> log;
    std::unique_ptr<LoggingPanel> panels[6];
};

// Five people, two families; Ann and Bob Smith are the parents of Cal.
inline const char* kFamilyText =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Smith/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1850\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Smith/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Cal /Smith/\n1 FAMC @F1@\n"
    "0 @I4@ INDI\n1 NAME Dora /Jones/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n1 NAME Ed /small/\n1 SEX M\n1 FAMS @F2@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n"
    "0 @F2@ FAM\n1 HUSB @I5@\n1 WIFE @I4@\n"
    "0 @S1@ SOUR\n1 TITL Parish register\n"
    "0 TRLR\n";
