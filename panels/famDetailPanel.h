#pragma once
// The family detail panel: the front document's current family (husband, wife, marriage date,
// source line, children), the jumps to its people, and its edits: replacing the husband or the
// wife, adding and removing children, attaching a source. One panel serves every document.
//
// The three chooser sheets list their candidates from lists rebuilt off the main thread after
// every update (see chooserRebuild.h); the progress indicator spins meanwhile. A chooser's OK
// links only the person of its highlighted row, and only while that person and the family are
// records of the front document's store. A sheet open when the panel is given another family
// or another document's family is cancelled.

#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

#include "Controls.h"
#include "Edits.h"
#include "FloatingPanel.h"
#include "RecordPanel.h"
#include "SheetTarget.h"
#include "TableView.h"
#include "chooserRebuild.h"
#include "selectionDataSource.h"
#include "sourceSelectorController.h"

class RecordDocument;

class famDetailPanelController : public RecordPanel,
                                 public TableDataSource,
                                 public TableDelegate,
                                 public SourceSheetDelegate {
public:
    // The single panel, made (hidden) on first call; it lives until the application ends.
    static famDetailPanelController& sharedFamDetailPanel();

    famDetailPanelController();
    ~famDetailPanelController() override;
    famDetailPanelController(const famDetailPanelController&) = delete;
    famDetailPanelController& operator=(const famDetailPanelController&) = delete;

    FloatingPanel& panel() override { return *panel_; }
    void setVisible(bool visible);
    void toggle() { panel_->toggle(); }
    bool isVisible() const { return panel_->isPanelVisible(); }

    // Shows the family (null: nothing) and starts the rebuild of the chooser lists.
    void updateWithFam(const FamPtr& fam);
    void show(const RecordDocument*, const FieldPtr& record) override {
        updateWithFam(std::dynamic_pointer_cast<FAM>(record));
    }
    const FamPtr& currentFam() const { return currentFam_; }
    // Whether chooser lists are still being built.
    bool isRebuildingChoosers() const { return rebuild_.isBusy(); }
    int chooserSnapshotsTaken() const { return rebuild_.snapshotsTaken(); }

    void handleSelectHusband();
    void handleSelectWife();
    void handleSelectChild();
    void handleChangeHusband();
    void handleHusbOK();
    void handleHusbCancel();
    void handleChangeWife();
    void handleWifeOK();
    void handleWifeCancel();
    void handleAddChild();
    void handleChildOK();
    void handleChildCancel();
    void handleDeleteChild();
    void handleChangeSource();
    void handleSelectSource() {}
    void changeSourceSheetDidEnd(QWidget& sheet, int returnCode) override;

    // The children table.
    int numberOfRowsInTableView(TableView& tableView) override;
    ObjectValue objectValueForTableColumn(TableView& tableView, const TableColumn& column,
                                          int row) override;
    void selectionDidChange(TableView& tableView) override;
    int rowToSelectAfterReload(TableView& tableView, int previousRow) override;

    husbandSelectionDataSource& husbandDataSource() { return *husbandDataSource_; }
    wifeSelectionDataSource& wifeDataSource() { return *wifeDataSource_; }
    childSelectionDataSource& childDataSource() { return *childDataSource_; }
    QWidget* husbandSheet() const { return husbandDataSource_->sheet(); }
    QWidget* wifeSheet() const { return wifeDataSource_->sheet(); }
    QWidget* childSheet() const { return childDataSource_->sheet(); }

    // Outlets.
    TextField* husbandText = nullptr;
    TextField* wifeText = nullptr;
    TextField* marriageDateText = nullptr;
    TableView* childrenTable = nullptr;
    QProgressBar* progIndicator = nullptr;
    TextField* sourceText = nullptr;
    QPushButton* husbandButton = nullptr;  // jumps to the husband
    QPushButton* wifeButton = nullptr;
    QPushButton* changeHusbandButton = nullptr;
    QPushButton* changeWifeButton = nullptr;
    QPushButton* addChildButton = nullptr;
    QPushButton* deleteChildButton = nullptr;
    QPushButton* changeSourceButton = nullptr;

private:
    void initNib();
    // The document that gave the family shown, while open; its store answers the relatives.
    RecordDocument* shownFrom() const;
    const GCFile* store() const;
    void jumpTo(const IndiPtr& person);
    // Opens a chooser sheet for the family shown, when there is one to edit.
    void beginChooser(SelectionDataSource& chooser);
    // Ends the chooser's sheet; the family it was opened for while the answer still applies.
    FamPtr endChooser(SelectionDataSource& chooser);
    void closeChooser(SelectionDataSource& chooser);
    // Makes the chooser's highlighted person the family's husband or wife.
    void replaceSpouse(SelectionDataSource& chooser, edit::Spouse role);
    void setSpinning(bool spinning);
    // The edits that need a family, and Remove Child a child's row, are off without one.
    void showEnabledButtons();

    QPointer<FloatingPanel> panel_;
    FamPtr currentFam_;
    std::unique_ptr<husbandSelectionDataSource> husbandDataSource_;
    std::unique_ptr<wifeSelectionDataSource> wifeDataSource_;
    std::unique_ptr<childSelectionDataSource> childDataSource_;
    ChooserRebuild rebuild_;

    // What the open chooser or source sheet was begun for.
    panels::SheetTarget sheet_;
};
