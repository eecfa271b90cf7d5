#pragma once
// The note editor: the NOTE lines of the shown record and of its events in an outline, the
// selected note's text in a text view, add, delete and the note's source.
//
// The text is written back through the model's note operation when the user leaves the text
// view, before the panel shows another record and before a save, close or quit. A
// NOTE line whose value is a label edits the NOTE record it names; the record keeps its label,
// and its first text, held in its tag ("NOTE first text"), is edited as the first line.

#include <QLabel>
#include <QPushButton>
#include <memory>
#include <vector>

#include "Controls.h"
#include "FloatingPanel.h"
#include "OutlineView.h"
#include "RecordEditorSupport.h"

class NoteViewerController : public RecordPanel,
                             public OutlineDataSource,
                             public OutlineDelegate,
                             public SourceSheetDelegate {
public:
    static NoteViewerController& sharedViewer();

    NoteViewerController();
    ~NoteViewerController() override;
    NoteViewerController(const NoteViewerController&) = delete;
    NoteViewerController& operator=(const NoteViewerController&) = delete;

    FloatingPanel& panel() override { return *panel_; }
    void toggle() { panel_->toggle(); }
    bool isVisible() const { return panel_->isPanelVisible(); }

    void setField(const FieldPtr& record);
    void show(const RecordDocument*, const FieldPtr& record) override { setField(record); }
    const FieldPtr& field() const { return shown_.record(); }
    const FieldPtr& currentNote() const { return currentNote_; }
    void commitEditing() override { noteText->endEditing(); }

    void handleAddNote();
    void handleDeleteNote();
    void handleChangeSource();
    void handleSelectSource() {}
    void changeSourceSheetDidEnd(QWidget& sheet, int returnCode) override;
    void textDidEndEditing();

    int numberOfChildrenOfItem(OutlineView& outlineView, const OutlineItem& item) override;
    OutlineItem child(OutlineView& outlineView, int index, const OutlineItem& item) override;
    bool isItemExpandable(OutlineView& outlineView, const OutlineItem& item) override;
    ObjectValue objectValueForTableColumn(OutlineView& outlineView, const TableColumn& column,
                                          const OutlineItem& item) override;
    bool shouldEditTableColumn(OutlineView& outlineView, const TableColumn& column,
                               const OutlineItem& item) override {
        return false;
    }
    void selectionDidChange(OutlineView& outlineView) override;
    void willDisplayCell(OutlineView& outlineView, Cell& cell, const TableColumn& column,
                         const OutlineItem& item) override;

    std::unique_ptr<FloatingPanel> panel_;
    QLabel* header_text = nullptr;
    OutlineView* note_outline = nullptr;
    TextView* noteText = nullptr;
    TextField* sourceText = nullptr;
    QPushButton* buttonPlus = nullptr;
    QPushButton* buttonMinus = nullptr;
    QPushButton* sourceButton = nullptr;

private:
    void initNib();
    void rebuild();
    void syncSelection();
    void showNote(const FieldPtr& note, bool record);
    FieldPtr selectedItem() const;

    panels::ShownRecord shown_{PanelKind::NoteViewer};
    panels::SourceSheet sourceSheet_{shown_};
    std::vector<FieldPtr> events;
    FieldPtr currentItem_;  // the highlighted line when currentNote_ was chosen
    FieldPtr currentNote_;
    bool currentIsRecord_ = false;
};
