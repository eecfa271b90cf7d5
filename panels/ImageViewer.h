#pragma once
// The image viewer: the multimedia links (OBJE lines) of the shown record and of its events in
// an outline with a thumbnail beside each, a preview of the selected one that opens it with the
// desktop when clicked, add, remove, and the link's source. Image files are only read, never
// changed; thumbnails and the preview are read on worker threads.
// A link may point at an OBJE record (7.0): the record's first FILE is shown, resolved by
// MediaLinks, and the record holds the link's sources.

#include <QLabel>
#include <QPushButton>
#include <memory>
#include <vector>

#include "Controls.h"
#include "FilePanels.h"
#include "FloatingPanel.h"
#include "OutlineView.h"
#include "RecordEditorSupport.h"
#include "Thumbnails.h"

class ImageViewerController : public RecordPanel,
                              public OutlineDataSource,
                              public OutlineDelegate,
                              public SourceSheetDelegate {
public:
    static ImageViewerController& sharedViewer();

    ImageViewerController();
    ~ImageViewerController() override;
    ImageViewerController(const ImageViewerController&) = delete;
    ImageViewerController& operator=(const ImageViewerController&) = delete;

    FloatingPanel& panel() override { return *window; }
    void toggle() { window->toggle(); }
    bool isVisible() const { return window->isPanelVisible(); }

    void setRecord(const FieldPtr& record);
    void show(const RecordDocument*, const FieldPtr& record) override { setRecord(record); }
    const FieldPtr& record() const { return shown_.record(); }
    void updateViewContent();

    void buttonUpHasBeenClicked();
    void buttonDownHasBeenClicked();
    void buttonPlusHasBeenClicked();
    void buttonMinusHasBeenClicked();
    void imageHasBeenClicked();
    void showAddImagePanel();
    void addImagePanelDidClose(FilePanel& panel, int returnCode);
    void handleChangeSource();
    void handleSelectSource() {}
    void changeSourceSheetDidEnd(QWidget& sheet, int returnCode) override;

    // The FORM value for an image file's path; "" for none.
    static std::string formForPath(const std::string& path);
    // The file types the open panel offers.
    static const std::vector<std::string>& imageFileTypes();
    static constexpr int kRowHeight = 36;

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

    std::unique_ptr<FloatingPanel> window;
    QLabel* headerText = nullptr;
    TextField* sourceText = nullptr;
    OutlineView* imageOutline = nullptr;
    ImageView* imagePreview = nullptr;
    QPushButton* buttonUp = nullptr;
    QPushButton* buttonDown = nullptr;
    QPushButton* buttonPlus = nullptr;
    QPushButton* buttonMinus = nullptr;
    QPushButton* sourceButton = nullptr;

private:
    void initViewer();
    void awakeFromNib();
    FieldPtr selectedItem() const;
    void selectRowShown(int row);

    panels::ShownRecord shown_{PanelKind::ImageViewer};
    panels::SourceSheet sourceSheet_{shown_};
    panels::SheetTarget addImage_;
    std::vector<FieldPtr> events;
    Thumbnails thumbnails_;
    LatestImageReader previewReader_;
};
