#pragma once
// Small controls with the calls the panels make on them: texts as UTF-8 std::string, actions
// as call-backs. Plain Qt widgets serve wherever nothing more is needed.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <functional>
#include <string>
#include <vector>

#include "Image.h"

// A one-line text field, editable or not. Its action runs when the user presses Return.
class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);
    std::string stringValue() const { return text().toStdString(); }
    void setStringValue(const std::string& value) { setText(QString::fromStdString(value)); }
    void setAction(std::function<void()> action) { action_ = std::move(action); }

private:
    std::function<void()> action_;
};

// A multi-line text view. The end-of-editing call-back runs when the user leaves the view
// after changing its text (or when endEditing is called then); setString never triggers it.
class TextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);
    std::string string() const { return toPlainText().toStdString(); }
    void setString(const std::string& value);
    void setTextDidEndEditing(std::function<void()> callback) { didEnd_ = std::move(callback); }
    // Ends an edit in progress, as leaving the view would (before a save, say).
    void endEditing();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::function<void()> didEnd_;
    bool edited_ = false;
    bool settingText_ = false;
};

// A pop-up button: a list of titles, one selected. Its action runs when the user picks one.
// It holds each title once: adding a title that is present moves it to the end.
class PopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit PopUpButton(QWidget* parent = nullptr);
    void addItemWithTitle(const std::string& title);
    void addItemsWithTitles(const std::vector<std::string>& titles);
    void removeAllItems() { clear(); }
    int indexOfSelectedItem() const { return currentIndex(); }
    std::string titleOfSelectedItem() const { return currentText().toStdString(); }
    std::string itemTitleAtIndex(int index) const { return itemText(index).toStdString(); }
    int numberOfItems() const { return count(); }
    void selectItemAtIndex(int index);
    void selectItemWithTitle(const std::string& title);
    void setAction(std::function<void()> action) { action_ = std::move(action); }

private:
    std::function<void()> action_;
};

// A determinate progress bar between a minimum and a maximum value (0 to 100 unless set).
class ProgressIndicator : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressIndicator(QWidget* parent = nullptr);
    void setMinValue(double value);
    void setMaxValue(double value);
    void setDoubleValue(double value);
    double doubleValue() const { return value_; }
    void incrementBy(double delta) { setDoubleValue(value_ + delta); }

private:
    void showValue();
    double min_ = 0, max_ = 100, value_ = 0;
};

// Shows an image scaled down to fit, keeping its proportions; clicks run the action.
class ImageView : public QLabel {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    void setImage(const Image& image);
    const Image& image() const { return image_; }
    void setAction(std::function<void()> action) { action_ = std::move(action); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refit();
    Image image_;
    std::function<void()> action_;
};

// A sheet's keys: Return (or Enter) runs `accept` (or presses the button that has the focus),
// Escape runs `cancel`, wherever the focus is among the sheet's controls (made before the call;
// an open pop-up list keeps its own keys).
void addSheetKeys(QWidget& sheet, std::function<void()> accept, std::function<void()> cancel);

// Up and Down on the closed pop-up open its list, instead of picking the next item at once.
void opensListOnArrows(PopUpButton& popUp);
