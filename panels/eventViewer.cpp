#include "eventViewer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

#include "Application.h"
#include "Dates.h"
#include "KinloomUtil.h"

namespace {

bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// 1..12 for JAN..DEC or January..December in any case, with an optional dot; else 0.
int monthNumber(std::string_view word) {
    static constexpr std::array<std::string_view, 12> kNames = {
        "january", "february", "march",     "april",   "may",      "june",
        "july",    "august",   "september", "october", "november", "december"};
    if (word.size() > 1 && word.back() == '.') word.remove_suffix(1);
    std::string lower;
    for (char c : word) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (lower == kNames[i] || lower == kNames[i].substr(0, 3)) return static_cast<int>(i) + 1;
    return 0;
}

int number(std::string_view digits) {
    int v = 0;
    for (char c : digits) {
        v = v * 10 + (c - '0');
        if (v > 99999) return -1;
    }
    return v;
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        out.push_back(text.substr(start, i - start));
    }
    return out;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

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
    static auto* shared = new eventViewerController();  // lives to the end
    return *shared;
}

eventViewerController::eventViewerController() {
    initNib();
}

eventViewerController::~eventViewerController() {
    eventTable->setDataSource(nullptr);
    eventTable->setDelegate(nullptr);
}

// The "eventViewer" layout: the table, the source line, the buttons; the add-event sheet.
void eventViewerController::initNib() {
    panel_ = std::make_unique<FloatingPanel>("Events");
    panel_->resize(520, 340);
    auto* layout = new QVBoxLayout(panel_.get());
    eventTable = new TableView();
    eventTable->addTableColumn(TableColumn("eventName", "Event", 150));
    eventTable->addTableColumn(TableColumn("eventDate", "Date", 120));
    eventTable->addTableColumn(TableColumn("eventPlace", "Place", 220));
    layout->addWidget(eventTable);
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
    addEventMenu->setAction([this] { handleSelectEventType(); });

    eventTable->setDelegate(this);
    eventTable->setDataSource(this);
    updateWithRecord(nullptr);
}

const std::vector<std::string>& eventViewerController::eventTitles(bool individual) {
    return individual ? kIndividualTitles : kFamilyTitles;
}

void eventViewerController::updateWithRecord(const FieldPtr& record) {
    sameRecord_ = record == shown_.record();
    // A cell being typed belongs to the record shown until now.
    if (!sameRecord_) commitEditing();
    shown_.take(record);
    sourceSheet_.panelFollowed();
    addEventMenu->removeAllItems();
    addEventMenu->addItemsWithTitles(
        eventTitles(std::dynamic_pointer_cast<INDI>(record) != nullptr));
    eventTable->reloadData();
    sameRecord_ = true;
    showSource();
}

FieldPtr eventViewerController::eventAt(int row) const {
    const FieldPtr& record = shown_.record();
    if (!record || row < 0 || row >= record->numEvents()) return nullptr;
    return record->eventAtIndex(row);
}

int eventViewerController::numberOfRowsInTableView(TableView&) {
    return shown_.record() ? shown_.record()->numEvents() : 0;
}

ObjectValue eventViewerController::objectValueForTableColumn(TableView&, const TableColumn& column,
                                                             int row) {
    const FieldPtr event = eventAt(row);
    if (!event) return "";
    const std::string& id = column.identifier();
    if (id == "eventName") {
        if (event->fieldType() == "EVEN")
            return event->valueOfSubfieldWithType("TYPE").value_or("unknown");
        return KinloomUtil::sharedUtil().eventStringFromGEDCOM(event->fieldType()).value_or("");
    }
    if (id == "eventDate") {
        const auto text = event->valueOfSubfieldWithType("DATE");
        const auto date = text ? dateWithNaturalLanguageString(*text) : std::nullopt;
        return date ? displayDate(*date) : "";
    }
    if (id == "eventPlace") return event->valueOfSubfieldWithType("PLAC").value_or("");
    return "";
}

std::optional<std::string> eventViewerController::editValueForTableColumn(TableView&,
                                                                          const TableColumn& column,
                                                                          int row) {
    const FieldPtr event = eventAt(row);
    if (!event || column.identifier() != "eventDate") return std::nullopt;
    return event->valueOfSubfieldWithType("DATE").value_or("");
}

bool eventViewerController::shouldEditTableColumn(TableView&, const TableColumn& column, int row) {
    if (column.identifier() != "eventName") return true;
    const FieldPtr event = eventAt(row);
    return event && event->fieldType() == "EVEN";
}

std::optional<std::string> eventViewerController::exactGedcomDate(std::string_view text) {
    const auto w = words(text);
    int day = 0, month = 0, year = 0;
    auto take = [&](std::string_view d, std::string_view m, std::string_view y) {
        if (!isDigits(d) || !isDigits(y) || !(month = monthNumber(m))) return false;
        day = number(d);
        year = number(y);
        return true;
    };
    bool shaped = false;
    if (w.size() == 1 && w[0].size() == 10 && w[0][4] == '-' && w[0][7] == '-' &&
        isDigits(w[0].substr(0, 4)) && isDigits(w[0].substr(5, 2)) && isDigits(w[0].substr(8, 2))) {
        year = number(w[0].substr(0, 4));
        month = number(w[0].substr(5, 2));
        day = number(w[0].substr(8, 2));
        shaped = month >= 1 && month <= 12;
    } else if (w.size() == 3) {
        std::string_view second = w[1];
        if (second.size() > 1 && second.back() == ',') second.remove_suffix(1);
        shaped = take(w[0], w[1], w[2]) ||  // D MON Y
                 take(second, w[0], w[2]);  // MON D Y, MON D, Y
    } else if (w.size() == 4 && w[2] == ",") {
        shaped = take(w[1], w[0], w[3]);  // MON D , Y
    }
    // A day past the end of its month is not a date the user could mean: kept as typed.
    if (!shaped || year < 1 || year > 9999 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    const CalendarDate date{year, month, day};
    return formatCalendarDate(date, "%d") + " " + std::string(gedcomMonthName(month)) + " " +
           formatCalendarDate(date, "%Y");
}

void eventViewerController::setObjectValue(TableView&, const std::string& value,
                                           const TableColumn& column, int row) {
    const FieldPtr event = eventAt(row);
    const std::string& id = column.identifier();
    if (event && (id == "eventName" || id == "eventDate" || id == "eventPlace")) {
        const char* tag = id == "eventDate" ? "DATE" : id == "eventPlace" ? "PLAC" : "TYPE";
        const std::string text = id == "eventDate" ? trimmed(value) : value;
        FieldPtr line = event->subfieldWithType(tag);
        if (text.empty()) {
            // A TYPE is never cleared to nothing.
            if (line && id != "eventName") event->removeSubfield(line);
        } else {
            const std::string stored =
                id == "eventDate" ? exactGedcomDate(text).value_or(text) : text;
            if (!line) line = event->addSubfield(std::string(tag), std::string());
            // An editor closed without a change leaves the line (and its mark) as it was.
            if (!line->hasValue() || line->fieldValue() != stored) line->setFieldValue(stored);
        }
    }
    shown_.contentChanged();
}

void eventViewerController::handleDeleteEvent() {
    const FieldPtr event = eventAt(eventTable->selectedRow());
    if (event) shown_.record()->removeSubfield(event);
    shown_.contentChanged();
}

void eventViewerController::handleAddEvent() {
    addEventMenu->selectItemAtIndex(0);
    Application::sharedApplication().beginSheet(addEventSheet.get(), panel_.get(), nullptr);
    addEventMenu->setFocus();
}

void eventViewerController::handleSelectEventType() {
    const std::string title = addEventMenu->titleOfSelectedItem();
    const FieldPtr& record = shown_.record();
    if (record && !title.empty() && title != "Select event type") {
        if (title == "Other...") {
            record->addSubfield(std::string("EVEN"), std::string())
                ->addSubfield(std::string("TYPE"), std::string("unknown"));
        } else {
            record->addSubfield(KinloomUtil::sharedUtil().GEDCOMFromEventString(title),
                                std::string());
        }
        shown_.contentChanged();
    }
    Application::orderOut(addEventSheet.get());
    Application::sharedApplication().endSheet(addEventSheet.get());
}

void eventViewerController::selectionDidChange(TableView&) {
    showSource();
}

int eventViewerController::rowToSelectAfterReload(TableView&, int previousRow) {
    // Another record's events start with none highlighted, so no action hits a row unseen.
    return sameRecord_ ? previousRow : -1;
}

void eventViewerController::showSource() {
    sourceText->setStringValue(
        panels::sourceLineText(eventAt(eventTable->selectedRow()).get(), shown_.store()));
}

void eventViewerController::handleChangeSource() {
    sourceSheet_.begin(panel_.get(), *this);
}

void eventViewerController::changeSourceSheetDidEnd(QWidget&, int) {
    const FieldPtr source = sourceSheet_.chosen();
    const FieldPtr event = eventAt(eventTable->selectedRow());
    if (!source || !event) return;
    panels::writeSource(*event, *source);
    shown_.contentChanged();
}
