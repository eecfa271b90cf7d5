// Controls: the Cocoa-shaped calls mapped onto Qt's widgets and signals.

#include "Controls.h"

#include <QMouseEvent>
#include <QPixmap>
#include <algorithm>
#include <cmath>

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

void TextView::setString(const std::string& value) {
    settingText_ = true;
    setPlainText(QString::fromStdString(value));
    settingText_ = false;
    edited_ = false;
}

void TextView::endEditing() {
    if (!edited_) return;
    edited_ = false;
    if (didEnd_) didEnd_();
}

void TextView::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    endEditing();
}

PopUpButton::PopUpButton(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, [this](int) {
        if (action_) action_();
    });
}

void PopUpButton::addItemWithTitle(const std::string& title) {
    const QString text = QString::fromStdString(title);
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
