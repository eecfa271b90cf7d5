/*
 * Runs a floating window that lists a record's image links and its events with theirs, previews
 * the selected image, and edits the links and their sources. setRecord puts the record in shown_,
 * and updateViewContent fills events, the top rows from which the outline's callbacks answer.
 * Selecting a row leads to selectionDidChange, which sets the preview, the buttons and the source
 * line. Adding a link or choosing a source ends later in a callback, which works on the target
 * kept when the panel or sheet opened, not on the present selection. Edits are followed by
 * shown_.contentChanged.
 */
#include "ImageViewer.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include "Alerts.h"
#include "Application.h"
#include "Edits.h"
#include "KinloomUtil.h"
#include "MediaLinks.h"
#include "Workspace.h"

using panels::fieldOf;

namespace {
bool isLink(const GCField& line) {
    return line.fieldType() == "OBJE";
}

// What a link row shows and reads: the file on this machine, or the text that says why none.
struct ShownMedia {
    media::LinkedMedia linked;
    media::Location location;
    bool image = false;  // worth a thumbnail and a preview
};

// Works in two steps, from the link to its file line and from that line's value to a place on this
// machine. Rows, preview and click all go through here, so they agree on what a link stands for.
ShownMedia shownMedia(const GCFile* store, const GCField& link) {
    ShownMedia shown{media::linkedMedia(store, link), {}, false};
    // With no file line the location stays at its default. rowText then depends on linked.problem
    // holding a text, since it reads the file line whenever that text is empty.
    if (!shown.linked.file) return shown;
    shown.location = media::locate(store, shown.linked.file->fieldValue());
    // The flag is set only for a local file, so callers that find it true may read location.path
    // without another test.
    shown.image = shown.location.isLocal() && media::mayBeImage(shown.linked.form);
    return shown;
}

// Where a link's sources are: a pointer's in the record it points at, since 7.0 allows no
// SOUR under the pointer itself; null for a pointer to no record.
FieldPtr sourceHolder(const GCFile* store, const FieldPtr& link) {
    if (!media::isPointer(*link)) return link;
    return media::linkedMedia(store, *link).record;
}

// "Portrait (image/jpeg)" in a 7 document; a file that is not read also shows its name and why.
std::string rowText(const GCFile* store, const ShownMedia& shown) {
    if (!shown.linked.problem.empty()) return shown.linked.problem;
    std::string text = shown.linked.title.empty() ? "OBJE" : shown.linked.title;
    // 7.0's media types tell an image from a sound or a document; 5.5's FORM is the ending.
    const bool seven = store && store->isGedcom7();
    if (seven && !shown.linked.form.empty()) text += " (" + shown.linked.form + ")";
    if (!shown.location.isLocal()) {
        const std::string& file = shown.linked.file->fieldValue();
        // The name is left out when the title already says it: title and file both "a.jpg" give
        // "a.jpg: " and the reason, while the title "Portrait" gives "Portrait a.jpg: " and the
        // reason.
        if (!file.empty() && file != shown.linked.title) text += " " + file;
        text += ": " + shown.location.reason;
    }
    return text;
}
}  // namespace

ImageViewerController& ImageViewerController::sharedViewer() {
    static auto* shared = new ImageViewerController();  // lives to the end
    return *shared;
}

// The callback looks up imageOutline when it runs, not when it is made. It can therefore be handed
// over before initViewer creates the outline, but must not run before that.
ImageViewerController::ImageViewerController()
    : thumbnails_([this] { imageOutline->viewport()->update(); }) {
    initViewer();
}

ImageViewerController::~ImageViewerController() {
    // The outline belongs to the window, and members are destroyed only after this body. It is
    // thus still there for these calls, and cannot call back into a controller that is partly
    // gone.
    imageOutline->setDataSource(nullptr);
    imageOutline->setDelegate(nullptr);
}

// The "ImageViewer" layout: header, the outline beside the preview, source line, buttons.
void ImageViewerController::initViewer() {
    window = std::make_unique<FloatingPanel>("Images");
    window->resize(640, 400);
    // The layout is the window's own, so the widgets added through it become the window's children
    // and are deleted with it. The plain pointers to them are good only as long as the window is.
    auto* layout = new QVBoxLayout(window.get());
    headerText = new QLabel(QStringLiteral("Images for "));
    layout->addWidget(headerText);
    auto* splitter = new QSplitter(Qt::Horizontal);
    imageOutline = new OutlineView();
    imageOutline->addTableColumn(TableColumn("filePath", "Images", 300));
    imagePreview = new ImageView();
    imagePreview->setMinimumSize(200, 200);
    imagePreview->setToolTip(QStringLiteral("Click to open the image"));
    splitter->addWidget(imageOutline);
    splitter->addWidget(imagePreview);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    // This sets sourceText and sourceButton, so it has to come before the button is connected
    // below.
    layout->addLayout(panels::makeSourceRow(sourceText, sourceButton));
    auto* buttons = new QHBoxLayout();
    buttonUp = new QPushButton(QStringLiteral("Up"));
    buttonDown = new QPushButton(QStringLiteral("Down"));
    buttonPlus = new QPushButton(QStringLiteral("+"));
    buttonMinus = new QPushButton(QStringLiteral("-"));
    buttonPlus->setToolTip(QStringLiteral("Add a link to an image file"));
    buttonMinus->setToolTip(QStringLiteral("Remove the selected link (the file stays)"));
    for (QPushButton* b : {buttonUp, buttonDown, buttonPlus, buttonMinus}) buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    // These connections have no receiver object and last as long as their buttons. The buttons go
    // with the window, a member of this controller, so the captured pointer does not outlive its
    // object.
    QObject::connect(buttonUp, &QPushButton::clicked, [this] { buttonUpHasBeenClicked(); });
    QObject::connect(buttonDown, &QPushButton::clicked, [this] { buttonDownHasBeenClicked(); });
    QObject::connect(buttonPlus, &QPushButton::clicked, [this] { buttonPlusHasBeenClicked(); });
    QObject::connect(buttonMinus, &QPushButton::clicked, [this] { buttonMinusHasBeenClicked(); });
    QObject::connect(sourceButton, &QPushButton::clicked, [this] { handleChangeSource(); });
    imagePreview->setAction([this] { imageHasBeenClicked(); });
    // Comes last because it runs selectionDidChange, which uses the preview, the source row and
    // the buttons made above.
    awakeFromNib();
}

void ImageViewerController::awakeFromNib() {
    imageOutline->setRowHeight(kRowHeight);
    imageOutline->setDelegate(this);
    imageOutline->setDataSource(this);
    // No row has been picked yet, so the state for an empty selection is set by hand.
    selectionDidChange(*imageOutline);
}

void ImageViewerController::setRecord(const FieldPtr& record) {
    shown_.take(record);
    // The new record must already be in shown_ here. An add panel cancelled because the viewer
    // moved on ends in addImagePanelDidClose, which compares its own record with the one shown.
    sourceSheet_.panelFollowed();
    addImage_.follow(shown_.document(), shown_.record());
    updateViewContent();
    imageOutline->setFocus();
    // An empty outline has no row to select and so nothing to report; the direct call clears the
    // preview and sets the buttons instead.
    if (imageOutline->numberOfRows() > 0)
        selectRowShown(0);
    else
        selectionDidChange(*imageOutline);
}

void ImageViewerController::updateViewContent() {
    // The record may be null. The header then stays without a name and the list is left empty.
    const FieldPtr& record = shown_.record();
    std::string header = "Images for ";
    if (auto indi = std::dynamic_pointer_cast<INDI>(record))
        header += indi->fullName();
    else if (record)
        header += record->fieldValue();
    headerText->setText(QString::fromStdString(header));
    // The list is complete before reloadData below, because the outline asks for its rows through
    // the callbacks that read it.
    events.clear();
    // A read still under way would otherwise deliver its image after the preview has been emptied.
    previewReader_.cancel();
    imagePreview->setImage(Image());
    if (record) {
        for (const FieldPtr& f : record->subfields())
            if (isLink(*f)) events.push_back(f);
        // A second pass puts the record's own links ahead of its events, each group in record
        // order: an event, an OBJE and another event are listed as the OBJE and then the two
        // events.
        for (const FieldPtr& f : record->subfields())
            if (f->isEvent()) events.push_back(f);
    }
    imageOutline->reloadData();
    // The reload keeps the highlighted row without a report: show its preview again.
    if (imageOutline->selectedRow() >= 0) selectionDidChange(*imageOutline);
}

// Null stands for no selection. Adding takes that to mean the record itself; the other actions do
// nothing.
FieldPtr ImageViewerController::selectedItem() const {
    return fieldOf(imageOutline->itemAtRow(imageOutline->selectedRow()));
}

// A null item asks for the top rows, which come from events; any other item asks for the OBJE
// lines under it. This callback and the next two must use the same tag, or the count, the children
// and the expand mark would disagree.
int ImageViewerController::numberOfChildrenOfItem(OutlineView&, const OutlineItem& item) {
    return panels::numberOfLinesUnder(events, item, "OBJE");
}

OutlineItem ImageViewerController::child(OutlineView&, int index, const OutlineItem& item) {
    return panels::lineUnder(events, index, item, "OBJE");
}

bool ImageViewerController::isItemExpandable(OutlineView&, const OutlineItem& item) {
    return panels::hasLinesUnder(item, "OBJE");
}

ObjectValue ImageViewerController::objectValueForTableColumn(OutlineView& view, const TableColumn&,
                                                             const OutlineItem& item) {
    if (!item) return "";
    const FieldPtr line = fieldOf(item);
    // An event row shows the event's name only, and stays blank when the type has no known name.
    if (!isLink(*line))
        return KinloomUtil::sharedUtil().eventStringFromGEDCOM(line->fieldType()).value_or("");
    // Worked out anew at each request and not kept, so a row follows an edit or a moved file once
    // it is drawn again.
    const ShownMedia shown = shownMedia(shown_.store(), *line);
    // The thumbnail is as high as the row, its width in proportion.
    Image thumbnail;
    if (shown.image) thumbnail = thumbnails_.thumbnail(*shown.location.path, view.rowHeight());
    return ObjectValue(std::move(thumbnail), rowText(shown_.store(), shown));
}

// Sets everything that depends on the selection from scratch. It is also called directly when the
// selection stays but the content changes, so it must give the same result when repeated and must
// cope with no selection.
void ImageViewerController::selectionDidChange(OutlineView&) {
    const FieldPtr item = selectedItem();
    const bool link = item && isLink(*item);
    // Null for an event, for no selection and for a pointer to no record; the source button is
    // disabled in all three cases.
    const FieldPtr sources = link ? sourceHolder(shown_.store(), item) : nullptr;
    sourceText->setStringValue(panels::sourceLineText(sources.get(), shown_.store()));
    // A link can be added to the record or to an event, but not under another link.
    // buttonPlusHasBeenClicked applies the same test, so the two have to be changed together.
    buttonPlus->setEnabled(!item || item->isEvent());
    buttonMinus->setEnabled(link);
    sourceButton->setEnabled(sources != nullptr);
    // The new image arrives later through a callback, so the old one is removed now and does not
    // stand beside another row's selection meanwhile.
    imagePreview->setImage(Image());
    ShownMedia shown;
    if (link) shown = shownMedia(shown_.store(), *item);
    // With nothing to preview, a read begun for an earlier row is cancelled, or its callback would
    // show that image here.
    if (shown.image)
        previewReader_.read(*shown.location.path,
                            [this](const Image& image) { imagePreview->setImage(image); });
    else
        previewReader_.cancel();
}

void ImageViewerController::selectRowShown(int row) {
    imageOutline->selectRow(row);
    imageOutline->scrollRowToVisible(row);
}

void ImageViewerController::buttonUpHasBeenClicked() {
    const int row = imageOutline->selectedRow();
    // With nothing selected, Up and Down both go to the first row. Otherwise they stop at the
    // ends: with three rows, Down on row 2 gives min(2, 3), which is row 2 again.
    selectRowShown(row < 0 ? 0 : std::max(0, row - 1));
    imageOutline->setFocus();
}

void ImageViewerController::buttonDownHasBeenClicked() {
    const int row = imageOutline->selectedRow();
    selectRowShown(row < 0 ? 0 : std::min(imageOutline->numberOfRows() - 1, row + 1));
    imageOutline->setFocus();
}

void ImageViewerController::imageHasBeenClicked() {
    // Any media type opens with the desktop; a file elsewhere is not fetched.
    const FieldPtr item = selectedItem();
    if (!item || !isLink(*item)) return;
    const ShownMedia shown = shownMedia(shown_.store(), *item);
    if (shown.location.isLocal()) Workspace::sharedWorkspace().openFile(*shown.location.path);
}

// These endings and the table in formForPath belong together: one added only here could be chosen
// in the panel, but its link would get an empty form.
const std::vector<std::string>& ImageViewerController::imageFileTypes() {
    static const std::vector<std::string> types = {"jpg",  "JPG",  "gif", "GIF", "bmp",  "BMP",
                                                   "tiff", "TIFF", "png", "PNG", "jpeg", "JPEG"};
    return types;
}

// The comparison minds case: "a.jpg" and "a.JPG" give "jpeg", while "a.Jpg" gives an empty text.
// No ending is the tail of another, so at most one entry fits a path.
std::string ImageViewerController::formForPath(const std::string& path) {
    // Tried in this order; the lower-case endings include the dot, the upper-case ones do not.
    static constexpr std::pair<std::string_view, std::string_view> endings[] = {
        {".jpg", "jpeg"}, {"JPG", "jpeg"}, {".gif", "gif"},   {"GIF", "gif"},
        {".bmp", "bmp"},  {"BMP", "bmp"},  {".tiff", "tiff"}, {"TIFF", "tiff"},
        {".png", "png"},  {"PNG", "png"},  {".jpeg", "jpeg"}, {"JPEG", "jpeg"},
    };
    for (const auto& [end, form] : endings)
        if (path.ends_with(end)) return std::string(form);
    return "";
}

void ImageViewerController::buttonPlusHasBeenClicked() {
    const FieldPtr item = selectedItem();
    if (item && !item->isEvent()) return;
    showAddImagePanel();
}

void ImageViewerController::showAddImagePanel() {
    // One add panel at a time, since addImage_ keeps a single target.
    if (addImage_.isOpen() || !shown_.record()) return;
    auto panel = OpenPanel::openPanel();
    panel->setAllowsMultipleSelection(false);
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    // The link goes under the event selected now, or the record itself.
    addImage_.open(shown_.document(), shown_.record(), selectedItem(),
                   [weak = std::weak_ptr<OpenPanel>(panel)] {
                       // The panel is held weakly, so this callback does not keep it alive; if it
                       // has already gone, there is nothing to cancel.
                       if (auto open = weak.lock()) open->cancel();
                   });
    // The choice comes back through the callback, which reads its target from addImage_, so open
    // has to be called before the sheet begins.
    panel->beginSheetForDirectory(
        homeDirectory(), "", imageFileTypes(), window.get(),
        [this](FilePanel& p, int code) { addImagePanelDidClose(p, code); });
}

void ImageViewerController::addImagePanelDidClose(FilePanel& panel, int returnCode) {
    // The record and the line are copied out first, so they stay usable after end below. With no
    // line, the link goes to the record itself.
    const FieldPtr record = addImage_.record();
    const FieldPtr owner = addImage_.line() ? addImage_.line() : record;
    // Called on Cancel as well, so that the request is closed whichever button was used. A null
    // store leaves nothing to write to, and the chosen file is dropped.
    GCFile* store = addImage_.end();
    FieldPtr link;
    if (returnCode == ModalResponseOK && store && !panel.filename().empty()) {
        const std::string path = panel.filename();
        const edit::Result added =
            edit::addImageLink(*store, *record, owner, path, formForPath(path));
        link = added.made;
        if (added)
            shown_.contentChanged();
        else
            runAlertPanel("Error", added.reason, "OK");
    }
    // Cancelled because the panel moved on: what it shows now keeps its own selection.
    if (record != shown_.record()) return;
    updateViewContent();
    imageOutline->setFocus();
    // The new link is selected wherever it is listed; after Cancel, the last row.
    if (link && owner != record) imageOutline->expandItem(owner.get());
    // An empty outline gives 0 - 1 = -1 here, which the next test keeps from being selected.
    const int row = link ? imageOutline->rowForItem(link.get()) : imageOutline->numberOfRows() - 1;
    if (row >= 0) selectRowShown(row);
}

void ImageViewerController::buttonMinusHasBeenClicked() {
    // Record and link are held as shared pointers of their own, so both outlast the deletion and
    // the refresh that follows it.
    const FieldPtr record = shown_.record();
    const int row = imageOutline->selectedRow();
    const FieldPtr link = selectedItem();
    if (!record || !link || !isLink(*link)) return;
    // The owner is the line the link sits under in the outline: an event, or another link.
    const FieldPtr owner = panels::parentInOutline(*imageOutline, row, record);
    if (GCFile* store = shown_.store()) edit::deleteImageLink(*store, *owner, link);
    imageOutline->setFocus();
    shown_.contentChanged();
    // Without a document the list is filled again by hand, which also moves the selection to the
    // first row.
    if (!shown_.document()) setRecord(record);
}

// The sheet is given the line that holds the sources, which for a pointer is the media record and
// not the selected row. The choice is written later, in changeSourceSheetDidEnd.
void ImageViewerController::handleChangeSource() {
    const FieldPtr item = selectedItem();
    if (item && isLink(*item))
        if (FieldPtr sources = sourceHolder(shown_.store(), item))
            sourceSheet_.begin(window.get(), *this, sources);
}

// The return code is not read: a null choice means there is nothing to attach.
void ImageViewerController::changeSourceSheetDidEnd(QWidget&, int) {
    const FieldPtr source = sourceSheet_.chosen();
    const FieldPtr item = sourceSheet_.line();
    GCFile* store = shown_.store();
    // The line is the source holder kept by the sheet. A media record is itself of type OBJE, so
    // it passes isLink just as a link written out in full does.
    if (!source || !item || !isLink(*item) || !store) return;
    edit::attachSource(*store, *item, source);
    shown_.contentChanged();
    // The same row stays selected, so the source line is refreshed by a direct call.
    selectionDidChange(*imageOutline);
}
