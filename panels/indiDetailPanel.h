#pragma once
// The individual detail panel: the front document's current individual (name, birth and death
// dates, father, mother, source line) and an outline of the person's spouse families with their
// children. It jumps to a parent, a spouse or a child, and attaches a source through the shared
// source chooser. One panel serves every document.

#include <QPointer>
#include <QPushButton>

#include "Controls.h"
#include "FloatingPanel.h"
#include "OutlineView.h"
#include "RecordPanel.h"
#include "SheetTarget.h"
#include "sourceSelectorController.h"

class RecordDocument;

class indiDetailPanelController : public RecordPanel,
                                  public OutlineDataSource,
                                  public OutlineDelegate,
                                  public SourceSheetDelegate {
public:
    // The single panel, made (hidden) on first call; it lives until the application ends.
    static indiDetailPanelController& sharedIndiDetailPanel();

    indiDetailPanelController();
    ~indiDetailPanelController() override;
    indiDetailPanelController(const indiDetailPanelController&) = delete;
    indiDetailPanelController& operator=(const indiDetailPanelController&) = delete;

    FloatingPanel& panel() override { return *panel_; }
    void setVisible(bool visible);
    void toggle() { panel_->toggle(); }
    bool isVisible() const { return panel_->isPanelVisible(); }

    // Shows the person (null: nothing).
    void updateWithIndi(const IndiPtr& indi);
    void show(const RecordDocument*, const FieldPtr& record) override {
        updateWithIndi(std::dynamic_pointer_cast<INDI>(record));
    }
    const IndiPtr& currentIndi() const { return currentIndi_; }

    void handleSelectFather();
    void handleSelectMother();
    // The spouse of the selected family row, or the child of the selected child row.
    void handleSelectSpouse();
    void handleChangeSource();
    void handleSelectSource() {}
    void changeSourceSheetDidEnd(QWidget& sheet, int returnCode) override;

    // The spouse outline: families at the top level, their children below.
    int numberOfChildrenOfItem(OutlineView& outlineView, const OutlineItem& item) override;
    OutlineItem child(OutlineView& outlineView, int index, const OutlineItem& item) override;
    bool isItemExpandable(OutlineView& outlineView, const OutlineItem& item) override;
    ObjectValue objectValueForTableColumn(OutlineView& outlineView, const TableColumn& column,
                                          const OutlineItem& item) override;
    void doubleAction(OutlineView& outlineView, int row) override;

    // Outlets.
    TextField* nameText = nullptr;
    TextField* birthDateText = nullptr;
    TextField* deathDateText = nullptr;
    TextField* fatherText = nullptr;
    TextField* motherText = nullptr;
    OutlineView* spouseTable = nullptr;
    TextField* sourceText = nullptr;
    QPushButton* fatherButton = nullptr;
    QPushButton* motherButton = nullptr;
    QPushButton* spouseButton = nullptr;
    QPushButton* changeSourceButton = nullptr;

private:
    void initNib();
    RecordDocument* shownFrom() const;
    const GCFile* store() const;
    // The family's other spouse as this person sees it: the wife for a man, else the husband.
    IndiPtr otherSpouse(const FAM& family) const;
    void jumpTo(const IndiPtr& person);

    QPointer<FloatingPanel> panel_;
    IndiPtr currentIndi_;
    // What the open source sheet was begun for.
    panels::SheetTarget sheet_;
};
