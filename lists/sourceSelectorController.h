#pragma once
// The shared source chooser: a panel shown as a sheet on a record panel's window when the user
// attaches a source. It lists the sources of the front document; whichever button ends the
// sheet, the opener's changeSourceSheetDidEnd runs; on OK alone it reads selectedSource().
//
//   record panel --beginSheet(window, *this)--> chooser panel (sheet)
//   OK / Cancel --endSheet--> record panel.changeSourceSheetDidEnd(sheet, code)
//                             --> sharedSelector().selectedSource() --> a SOUR line

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "Controls.h"
#include "GCFile.h"
#include "TableView.h"

// The side of a panel that attaches sources.
class SourceSheetDelegate {
public:
    virtual ~SourceSheetDelegate() = default;
    // The chooser's sheet has ended: ModalResponseOK after OK, ModalResponseCancel otherwise.
    virtual void changeSourceSheetDidEnd(QWidget& sheet, int returnCode) = 0;
};

class sourceSelectorController : public TableDataSource, public TableDelegate {
public:
    // The single chooser, made on first use; it lives until the application ends.
    static sourceSelectorController& sharedSelector();

    // A chooser of its own that lists `ged` instead of the front document's sources.
    explicit sourceSelectorController(GCFile* ged = nullptr);
    ~sourceSelectorController() override;
    sourceSelectorController(const sourceSelectorController&) = delete;
    sourceSelectorController& operator=(const sourceSelectorController&) = delete;

    QWidget* panel() const { return panel_; }
    TableView* sourceTable() const { return sourceTable_; }
    TextView* sourceText() const { return sourceText_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    // Shows the panel as a sheet on `window`; when it ends, `opener` is called back. False when
    // the sheet is already up or there is no window.
    bool beginSheet(QWidget* window, SourceSheetDelegate& opener);

    // The source of the row selected last, in this or an earlier use; null until a first one.
    FieldPtr selectedSource() const { return currentSource_; }
    // What the user chose in the sheet that ended last: the source of the row highlighted when
    // OK was pressed, while `store` holds it. Null after Cancel, with no row highlighted, or for
    // a source of another document or one since removed, so that an opener never writes a
    // source the user did not choose.
    FieldPtr chosenSource(const GCFile& store) const;
    void refresh();
    // Both end the sheet (OK only with a source highlighted); only OK's code lets the opener
    // attach the source. In the sheet, Return is OK and Escape is Cancel.
    void handleOK();
    void handleCancel();

    int numberOfRowsInTableView(TableView& tableView) override;
    ObjectValue objectValueForTableColumn(TableView& tableView, const TableColumn& column,
                                          int row) override;
    void selectionDidChange(TableView& tableView) override;
    // The source chosen last while it is listed, else no row: OK reads the highlighted row.
    int rowToSelectAfterReload(TableView& tableView, int previousRow) override;

    // Read by no operation of the chooser; the call-back goes to the sheet's opener.
    void* callbackObj = nullptr;

private:
    void initNib();
    GCFile* store() const;
    FieldPtr sourceAt(int row) const;
    // OK is enabled while a source is highlighted.
    void showChoosable();

    GCFile* ged_;
    QPointer<QWidget> panel_;
    TableView* sourceTable_ = nullptr;
    TextView* sourceText_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    FieldPtr currentSource_;
    FieldPtr chosen_;
};
