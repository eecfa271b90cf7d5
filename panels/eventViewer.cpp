/*
 * Shows the events of one record in a table, followed by its NO lines, and lets the user edit, add
 * and delete events or change their source. updateWithRecord is the way in: it switches shown_,
 * lets open sheets cancel themselves and reloads the table, which then asks this object for its
 * cells. Table callbacks and buttons find their event by row through eventAt, edits go through the
 * edit functions into the giving document's store, and contentChanged announces them afterwards.
 * The two sheets remember their own target, because the record or selection can change while they
 * are up.
 */
#include "eventViewer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

#include "Application.h"
#include "ChangeJournal.h"
#include "Dates.h"
#include "Edits.h"
#include "KinloomUtil.h"

namespace {

// The titles double as keys. handleSelectEventType compares "Select event type" and "Other..." by
// their exact text and passes the rest to GEDCOMFromEventString, so a title changed here must
// still be one that both understand. The empty entries separate groups, and picking one adds
// nothing.
const std::vector<std::string> kIndividualTitles = {"Select event type",
                                                    "",
                                                    "Birth",
                                                    "Adoption",
                                                    "Graduation",
                                                    "Occupation",
                                                    "Retirement",
                                                    "Death",
                                                    "Burial",
                                                    "Cremation",
                                                    "",
                                                    "Emigration",
                                                    "Immigration",
                                                    "Naturalization",
                                                    "Census",
                                                    "Probate",
                                                    "Will",
                                                    "",
                                                    "Baptism",
                                                    "Blessing",
                                                    "Christening",
                                                    "Adult Christening",
                                                    "Bar Mitzvah",
                                                    "Bas Mitzvah",
                                                    "Confirmation",
                                                    "First Communion",
                                                    "Ordination",
                                                    "",
                                                    "Other..."};
const std::vector<std::string> kFamilyTitles = {"Select event type",
                                                "",
                                                "Engagement",
                                                "Marriage",
                                                "Divorce",
                                                "Annulment",
                                                "",
                                                "Marriage License",
                                                "Marriage Bann",
                                                "Marriage Settlement",
                                                "Marriage Contract",
                                                "Divorce Filing",
                                                "",
                                                "Other..."};

}  // namespace

eventViewerController& eventViewerController::sharedEventPanel() {
    // Being a pointer, it is not destroyed at exit, so its widgets are not deleted after the Qt
    // application has ended.
    static auto* shared = new eventViewerController();  // lives to the end
    return *shared;
}

eventViewerController::eventViewerController() {
    initNib();
}

eventViewerController::~eventViewerController() {
    // Cuts the table's way back before the members go, so it cannot ask a half-destroyed
    // controller for rows.
    eventTable->setDataSource(nullptr);
    eventTable->setDelegate(nullptr);
}

// The "eventViewer" layout: the table, the source line, the buttons; the add-event sheet.
void eventViewerController::initNib() {
    panel_ = std::make_unique<FloatingPanel>("Events");
    panel_->resize(580, 340);
    auto* layout = new QVBoxLayout(panel_.get());
    eventTable = new TableView();
    // The cell methods below choose by these identifiers, so both must change together. The titles
    // also name the change in setObjectValue, as in "Edit Event".
    eventTable->addTableColumn(TableColumn("eventName", "Event", 150));
    // Wide enough for a qualified date or a 7.0 date with its phrase.
    eventTable->addTableColumn(TableColumn("eventDate", "Date", 180));
    eventTable->addTableColumn(TableColumn("eventPlace", "Place", 220));
    layout->addWidget(eventTable);
    // Creates both widgets and sets the two members through references, so it has to run before
    // sourceButton is connected below.
    layout->addLayout(panels::makeSourceRow(sourceText, sourceButton));
    auto* buttons = new QHBoxLayout();
    addButton = new QPushButton(QStringLiteral("Add Event..."));
    deleteButton = new QPushButton(QStringLiteral("Delete Event"));
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    QObject::connect(addButton, &QPushButton::clicked, [this] { handleAddEvent(); });
    QObject::connect(deleteButton, &QPushButton::clicked, [this] { handleDeleteEvent(); });
    QObject::connect(sourceButton, &QPushButton::clicked, [this] { handleChangeSource(); });

    addEventSheet = std::make_unique<QWidget>();
    addEventSheet->setWindowTitle(QStringLiteral("Add Event"));
    auto* sheetLayout = new QVBoxLayout(addEventSheet.get());
    sheetLayout->addWidget(new QLabel(QStringLiteral("Kind of event to add:")));
    addEventMenu = new PopUpButton();
    addEventMenu->setMaxVisibleItems(30);
    sheetLayout->addWidget(addEventMenu);
    // Picking a kind adds the event at once, which is why the sheet has a Cancel button but no OK.
    addEventMenu->setAction([this] { handleSelectEventType(); });
    auto* sheetButtons = new QHBoxLayout();
    sheetButtons->addStretch();
    addEventCancelButton = new QPushButton(QStringLiteral("Cancel"));
    sheetButtons->addWidget(addEventCancelButton);
    sheetLayout->addLayout(sheetButtons);
    // Goes through addEvent_ rather than closing the sheet directly, so the target is marked
    // closed too; otherwise isOpen would stay true and handleAddEvent would refuse to open the
    // sheet again.
    QObject::connect(addEventCancelButton, &QPushButton::clicked, [this] { addEvent_.cancel(); });
    // Return adds the kind shown, Escape closes the sheet; arrows open the list instead of
    // picking the next kind at once.
    addSheetKeys(
        *addEventSheet, [this] { handleSelectEventType(); }, [this] { addEvent_.cancel(); });
    opensListOnArrows(*addEventMenu);

    eventTable->setDelegate(this);
    eventTable->setDataSource(this);
    // Comes last because it uses the table, menu, source line and buttons made above. With no
    // record it leaves the table empty and the three buttons off.
    updateWithRecord(nullptr);
}

const std::vector<std::string>& eventViewerController::eventTitles(bool individual) {
    return individual ? kIndividualTitles : kFamilyTitles;
}

void eventViewerController::updateWithRecord(const FieldPtr& record) {
    // Read by rowToSelectAfterReload during the reload below. It is set back to true afterwards,
    // so a reload that starts elsewhere keeps the selected row.
    sameRecord_ = record == shown_.record();
    // A cell being typed belongs to the record shown until now.
    if (!sameRecord_) commitEditing();
    // Has to follow the commit, since setObjectValue finds its event through shown_, and has to
    // precede the two calls below, which compare the open sheets with what shown_ holds now.
    shown_.take(record);
    sourceSheet_.panelFollowed();
    addEvent_.follow(shown_.document(), shown_.record());
    addEventMenu->removeAllItems();
    // Anything that is not an INDI, a null record included, gets the family titles.
    addEventMenu->addItemsWithTitles(
        eventTitles(std::dynamic_pointer_cast<INDI>(record) != nullptr));
    eventTable->reloadData();
    sameRecord_ = true;
    showSource();
}

// Gives null for a row of -1 (nothing selected), for rows past the events and for NO rows, so
// callers need just one null test to leave all of these alone.
FieldPtr eventViewerController::eventAt(int row) const {
    const FieldPtr& record = shown_.record();
    if (!record || row < 0 || row >= record->numEvents()) return nullptr;
    return record->eventAtIndex(row);
}

// NO lines take the rows after the events. With 3 events and 2 NO lines, row 3 is index 0, row 4
// is index 1 and row 5 gives null. The first test also turns away negative rows, so the cast to
// size_t cannot wrap.
FieldPtr eventViewerController::noLineAt(int row) const {
    const FieldPtr& record = shown_.record();
    if (!record || row < record->numEvents()) return nullptr;
    const auto lines = record->subfieldsWithType("NO");
    const size_t index = static_cast<size_t>(row - record->numEvents());
    return index < lines.size() ? lines[index] : nullptr;
}

int eventViewerController::numberOfRowsInTableView(TableView&) {
    const FieldPtr& record = shown_.record();
    if (!record) return 0;
    // Must count the same rows that eventAt and noLineAt serve between them.
    return record->numEvents() + static_cast<int>(record->subfieldsWithType("NO").size());
}

ObjectValue eventViewerController::objectValueForTableColumn(TableView&, const TableColumn& column,
                                                             int row) {
    const std::string& id = column.identifier();
    if (const FieldPtr no = noLineAt(row)) {
        if (id == "eventName") {
            const auto name = KinloomUtil::sharedUtil().eventStringFromGEDCOM(no->fieldValue());
            // A value without a known event name is shown as it stands, so XYZ reads "No XYZ".
            return "No " + name.value_or(no->fieldValue());
        }
        return id == "eventDate" ? edit::eventDateText(*no, true) : "";
    }
    const FieldPtr event = eventAt(row);
    if (!event) return "";
    if (id == "eventName") {
        // EVEN is the generic event: its kind is in the TYPE line, not in the tag.
        if (event->fieldType() == "EVEN")
            return event->valueOfSubfieldWithType("TYPE").value_or("unknown");
        return KinloomUtil::sharedUtil().eventStringFromGEDCOM(event->fieldType()).value_or("");
    }
    if (id == "eventDate") return edit::eventDateText(*event, true);
    if (id == "eventPlace") return event->valueOfSubfieldWithType("PLAC").value_or("");
    return "";
}

std::optional<std::string> eventViewerController::editValueForTableColumn(TableView&,
                                                                          const TableColumn& column,
                                                                          int row) {
    const FieldPtr event = eventAt(row);
    // Just an event's date has an edit text of its own, made with false where the cell is drawn
    // with true.
    if (!event || column.identifier() != "eventDate") return std::nullopt;
    return edit::eventDateText(*event, false);
}

bool eventViewerController::shouldEditTableColumn(TableView&, const TableColumn& column, int row) {
    // NO rows give null here and so cannot be edited.
    const FieldPtr event = eventAt(row);
    if (!event) return false;
    // The kind of other events is their tag, so it can be typed only for EVEN; date and place can
    // be typed for each event.
    if (column.identifier() != "eventName") return true;
    return event && event->fieldType() == "EVEN";
}

void eventViewerController::setObjectValue(TableView&, const std::string& value,
                                           const TableColumn& column, int row) {
    const FieldPtr event = eventAt(row);
    GCFile* store = shown_.store();
    const std::string& id = column.identifier();
    // The braces end the change before contentChanged announces it.
    if (event && store) {
        Change change(*store, "Edit " + column.title());
        if (id == "eventName")
            edit::setEventKind(*store, *event, value);
        else if (id == "eventDate")
            edit::setEventDate(*store, *event, value);
        else if (id == "eventPlace")
            edit::setEventPlace(*store, *event, value);
    }
    shown_.contentChanged();
}

void eventViewerController::handleDeleteEvent() {
    const FieldPtr event = eventAt(eventTable->selectedRow());
    // With no event selected, or with a NO row selected, event is null and nothing is deleted.
    if (GCFile* store = shown_.store(); event && store)
        edit::deleteEvent(*store, *shown_.record(), event);
    // No row stays highlighted: a second press removes nothing until the user picks an event.
    eventTable->deselectAll();
    shown_.contentChanged();
}

void eventViewerController::handleAddEvent() {
    if (!shown_.record() || addEvent_.isOpen()) return;
    // Starts on the prompt, so pressing Return straight away closes the sheet without adding
    // anything.
    addEventMenu->selectItemAtIndex(0);
    if (!Application::sharedApplication().beginSheet(addEventSheet.get(), panel_.get(), nullptr))
        return;
    // Opened only once the sheet is really up; a target left open without a sheet would block each
    // later attempt. The line is null because a new event goes under the record itself, and end
    // then skips its line check.
    addEvent_.open(shown_.document(), shown_.record(), nullptr, [this] { closeAddEventSheet(); });
    addEventMenu->setFocus();
}

// Both ways out meet here: cancelling reaches it as the call-back of addEvent_, choosing a kind
// calls it after end.
void eventViewerController::closeAddEventSheet() {
    Application::orderOut(addEventSheet.get());
    Application::sharedApplication().endSheet(addEventSheet.get());
}

void eventViewerController::handleSelectEventType() {
    const std::string title = addEventMenu->titleOfSelectedItem();
    // Holds the record for the edit below. It is not null when store is set, because end answers
    // null without a record.
    const FieldPtr record = addEvent_.record();
    // Only for the record the sheet was opened for, while it is still the one shown.
    GCFile* store = addEvent_.end();
    // The sheet closes whatever was picked, even the prompt or an empty entry.
    closeAddEventSheet();
    if (store && !title.empty() && title != "Select event type") {
        // "Other..." adds a plain EVEN, whose kind the user can then type into the table, as
        // shouldEditTableColumn allows.
        edit::addEvent(*store, *record,
                       title == "Other..."
                           ? std::string("EVEN")
                           : KinloomUtil::sharedUtil().GEDCOMFromEventString(title));
        shown_.contentChanged();
    }
}

void eventViewerController::selectionDidChange(TableView&) {
    // Keeps the source line and the buttons in step with the selected row.
    showSource();
}

int eventViewerController::rowToSelectAfterReload(TableView&, int previousRow) {
    // Another record's events start with none highlighted, so no action hits a row unseen.
    return sameRecord_ ? previousRow : -1;
}

void eventViewerController::showSource() {
    // A selected NO row counts as no event here, so Delete and Change Source stay off for it.
    const FieldPtr event = eventAt(eventTable->selectedRow());
    sourceText->setStringValue(panels::sourceLineText(event.get(), shown_.store()));
    // What needs an event is off until the user picks one.
    deleteButton->setEnabled(event != nullptr);
    sourceButton->setEnabled(event != nullptr);
    addButton->setEnabled(shown_.record() != nullptr);
}

void eventViewerController::handleChangeSource() {
    // The sheet keeps this event as its line, so the selection may move while it is open.
    sourceSheet_.begin(panel_.get(), *this, eventAt(eventTable->selectedRow()));
}

void eventViewerController::changeSourceSheetDidEnd(QWidget&, int) {
    const FieldPtr source = sourceSheet_.chosen();
    // The event comes from the sheet, not from the selected row: if the sheet was opened on row 1
    // and row 2 is selected by now, the source still goes to the event of row 1.
    const FieldPtr event = sourceSheet_.line();
    GCFile* store = shown_.store();
    if (!source || !event || !store) return;
    edit::attachSource(*store, *event, source);
    shown_.contentChanged();
}
