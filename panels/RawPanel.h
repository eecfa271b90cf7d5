#pragma once
// The raw GEDCOM editor: the shown record's lines as an outline of tags and values, with a new
// line and a delete button. The lines that link people and families can be neither changed nor
// deleted here, and no edit may leave a line that the saved file could not hold as one line (the
// model's raw-line operations refuse both).

#include <QPushButton>
#include <memory>

#include "FloatingPanel.h"
#include "OutlineView.h"
#include "RecordEditorSupport.h"

class RawPanelController : public RecordPanel, public OutlineDataSource {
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

    OutlineView* raw_outline = nullptr;
    std::unique_ptr<FloatingPanel> raw_panel;
    QPushButton* newFieldButton = nullptr;
    QPushButton* deleteFieldButton = nullptr;

private:
    void initNib();

    panels::ShownRecord shown_{PanelKind::RawPanel};
};
