// Controls: the Cocoa-shaped calls mapped onto Qt's widgets and signals.

#include "Controls.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <algorithm>
#include <cmath>

// Adapts Qt widgets so that callers hand over strings and call-backs instead of connecting
// signals. The widgets store each call-back, test that it is set and run it from a Qt signal or
// event. Text set by code is kept apart from text typed by the user, and the progress bar and
// image view redraw from stored values. Two event filters, installed on finished widgets, take
// chosen keys before the control sees them.
TextField::TextField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (action_) action_();
    });
}

TextView::TextView(QWidget* parent) : QPlainTextEdit(parent) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!settingText_) edited_ = true;
    });
}

// setPlainText emits textChanged before it returns, so the flag must be up around it or this text
// would count as typed. Clearing edited_ afterwards also drops an unreported edit: after typing
// and then setString, leaving the view runs no call-back.
void TextView::setString(const std::string& value) {
    settingText_ = true;
    setPlainText(QString::fromStdString(value));
    settingText_ = false;
    edited_ = false;
}

void TextView::endEditing() {
    if (!edited_) return;
    // Cleared before the call-back, so that one that moves the focus or calls endEditing again
    // does not run twice for the same edit.
    edited_ = false;
    if (didEnd_) didEnd_();
}

void TextView::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    endEditing();
}

PopUpButton::PopUpButton(QWidget* parent) : QComboBox(parent) {
    // Qt emits activated for the user's choice alone, so the select methods below do not run the
    // action.
    connect(this, &QComboBox::activated, this, [this](int) {
        if (action_) action_();
    });
}

void PopUpButton::addItemWithTitle(const std::string& title) {
    const QString text = QString::fromStdString(title);
    // Runs backwards because a removal shifts the later indexes. Adding A to a list of A, B leaves
    // B, A.
    for (int i = count() - 1; i >= 0; --i)
        if (itemText(i) == text) removeItem(i);
    addItem(text);
}

void PopUpButton::addItemsWithTitles(const std::vector<std::string>& titles) {
    for (const auto& t : titles) addItemWithTitle(t);
}

void PopUpButton::selectItemAtIndex(int index) {
    setCurrentIndex(index);
}

void PopUpButton::selectItemWithTitle(const std::string& title) {
    // findText gives -1 for an unknown title, which leaves nothing selected.
    setCurrentIndex(findText(QString::fromStdString(title)));
}

namespace {
constexpr int kSteps = 1000;  // the bar's integer range that the double range maps onto
}

ProgressIndicator::ProgressIndicator(QWidget* parent) : QProgressBar(parent) {
    setRange(0, kSteps);
    setTextVisible(false);
    showValue();
}

void ProgressIndicator::setMinValue(double value) {
    min_ = value;
    showValue();
}

void ProgressIndicator::setMaxValue(double value) {
    max_ = value;
    showValue();
}

void ProgressIndicator::setDoubleValue(double value) {
    value_ = value;
    showValue();
}

void ProgressIndicator::showValue() {
    const double span = max_ - min_;
    // An empty or reversed range shows an empty bar. With 20 to 70 and a value of 45 the fraction
    // is 25 / 50, so the bar stands at 500; a value of 80 is drawn as full, while value_ stays 80
    // for incrementBy.
    double fraction = span > 0 ? (value_ - min_) / span : 0.0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    setValue(static_cast<int>(std::lround(fraction * kSteps)));
}

ImageView::ImageView(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setMinimumSize(16, 16);
}

void ImageView::setImage(const Image& image) {
    image_ = image;
    refit();
}

void ImageView::refit() {
    if (image_.isNull()) {
        clear();
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // Scales from the kept original, so repeated resizing loses no detail. A 100 by 50 area at a
    // ratio of 2 asks for a fit within 200 by 100 pixels, which the ratio set on the pixmap brings
    // back to 100 by 50.
    const Image fitted =
        image_.scaledToFit(int(contentsRect().width() * dpr), int(contentsRect().height() * dpr));
    QPixmap pixmap = QPixmap::fromImage(fitted.qimage());
    pixmap.setDevicePixelRatio(dpr);
    setPixmap(pixmap);
}

void ImageView::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refit();
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && action_) action_();
}

namespace {
// Watches the keys of every control of a sheet before the control sees them.
class SheetKeys : public QObject {
public:
    SheetKeys(QWidget& sheet, std::function<void()> accept, std::function<void()> cancel)
        : QObject(&sheet), sheet_(sheet), accept_(std::move(accept)), cancel_(std::move(cancel)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* press = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries KeypadModifier, so that one is masked out; Shift+Return goes
        // on to the control.
        if ((press->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // An open list of a pop-up is a window of its own and keeps its keys.
        if (!widget || widget->window() != &sheet_) return false;
        switch (press->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // On a button, Return presses that button (Cancel stays Cancel).
                if (auto* button = qobject_cast<QAbstractButton*>(widget))
                    button->click();
                else
                    accept_();
                // Taken from text controls too: Return adds no line to a TextView here, and a
                // TextField's own action does not run.
                return true;
            case Qt::Key_Escape:
                cancel_();
                return true;
            default:
                return false;
        }
    }

private:
    QWidget& sheet_;
    std::function<void()> accept_, cancel_;
};
}  // namespace

void addSheetKeys(QWidget& sheet, std::function<void()> accept, std::function<void()> cancel) {
    auto* keys = new SheetKeys(sheet, std::move(accept), std::move(cancel));
    sheet.installEventFilter(keys);
    for (QWidget* control : sheet.findChildren<QWidget*>()) control->installEventFilter(keys);
}

namespace {
class ArrowsOpenList : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Down && key->key() != Qt::Key_Up) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The cast relies on opensListOnArrows, which installs this filter on a PopUpButton.
        // Returning true afterwards keeps the key from also changing the selection.
        static_cast<QComboBox*>(watched)->showPopup();
        return true;
    }
};
}  // namespace

void opensListOnArrows(PopUpButton& popUp) {
    popUp.installEventFilter(new ArrowsOpenList(&popUp));
}
