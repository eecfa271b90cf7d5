#pragma once
// The find field above the main window's tabs: people found by any part of any of their names
// drop down under it as the user types; Down and Up walk the list, Return (or a click) selects
// the person in the individuals list, as a click on their row would, and Escape closes the list.
//
// The list is a plain child of the window, not a pop-up: the keys stay with the field, and a
// click on the list does not take the focus from it.

#include <QListWidget>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "INDI.h"

class QCheckBox;
class QLineEdit;
class MyDocument;
class NameSearchIndex;

class PersonFinder : public QWidget {
public:
    PersonFinder(MyDocument& document, QWidget* parent = nullptr);
    ~PersonFinder() override;

    // Edit > Find Person...: the field takes the focus with its text selected.
    void focusField();
    // The document's records changed: the results shown may name people who are gone.
    void contentChanged();

    QLineEdit* field() const { return field_; }
    QCheckBox* soundsLikeBox() const { return soundsLike_; }
    QListWidget* resultList() const { return results_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window was resized: the list follows the field's width.
    void resizeEvent(QResizeEvent* event) override;

private:
    void search();
    void showResults();
    void hideResults();
    void step(int by);
    void choose(int row);
    const NameSearchIndex& index();

    MyDocument& document_;
    QLineEdit* field_;
    QCheckBox* soundsLike_;
    QPointer<QListWidget> results_;  // a child of the window once shown, over its content
    std::vector<IndiPtr> found_;
    std::unique_ptr<NameSearchIndex> index_;
    std::uint64_t indexGeneration_ = 0;
};
