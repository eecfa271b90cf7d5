#pragma once
// The raw GEDCOM editor: the shown record's lines as an outline of tags and values, with a new
// line and a delete button. The lines that link people and families can be neither changed nor
// deleted here, and no edit may leave a line that the saved file could not hold as one line (the
// model's raw-line operations refuse both, and the panel says why under the outline).
//
// A new line starts as a row of its own with its tag's editor open; it enters the record only
// once that tag is taken, so a line left without a tag leaves nothing behind, not even a step.

#include <QLabel>
#include <QPushButton>
#include <memory>
#include <optional>

#include "FloatingPanel.h"
#include "OutlineView.h"
#include "RecordEditorSupport.h"

class RawPanelController : public RecordPanel, public OutlineDataSource, public OutlineDelegate {
public:
    static RawPanelController& sharedRawPanel();

    RawPanelController();
    ~RawPanelController() override;
    RawPanelController(const RawPanelController&) = delete;
    RawPanelController& operator=(const RawPanelController&) = delete;

    FloatingPanel& panel() override { return *raw_panel; }
    void toggle() { raw_panel->toggle(); }
    bool isVisible() const { return raw_panel->isPanelVisible(); }

    void setDataField(const FieldPtr& record);
    void show(const RecordDocument*, const FieldPtr& record) override { setDataField(record); }
    const FieldPtr& dataField() const { return shown_.record(); }
    void commitEditing() override { raw_outline->commitEditing(); }

    void handleNewFieldButton();
    void handleDeleteFieldButton();

    int numberOfChildrenOfItem(OutlineView& outlineView, const OutlineItem& item) override;
    OutlineItem child(OutlineView& outlineView, int index, const OutlineItem& item) override;
    bool isItemExpandable(OutlineView& outlineView, const OutlineItem& item) override;
    ObjectValue objectValueForTableColumn(OutlineView& outlineView, const TableColumn& column,
                                          const OutlineItem& item) override;
    void setObjectValue(OutlineView& outlineView, const std::string& value,
                        const TableColumn& column, const OutlineItem& item) override;
    // Delete Line needs a row, New Line a record.
    void selectionDidChange(OutlineView& outlineView) override;
    void didEndEditing(OutlineView& outlineView, const TableColumn& column,
                       const OutlineItem& item) override;

    OutlineView* raw_outline = nullptr;
    std::unique_ptr<FloatingPanel> raw_panel;
    QPushButton* newFieldButton = nullptr;
    QPushButton* deleteFieldButton = nullptr;
    // Why the last edit was refused; empty once an edit goes through or another record shows.
    QLabel* refusalText = nullptr;

private:
    void initNib();
    void say(const std::string& reason);
    // Takes the new line's row away again.
    void dropNewLine();

    panels::ShownRecord shown_{PanelKind::RawPanel};
    // The line being added, shown as the last row under its owner until its tag is taken. The
    // row's item stands for the line and belongs to no store.
    struct NewLine {
        FieldPtr owner;
        FieldPtr row;
    };
    std::optional<NewLine> newLine_;
};
