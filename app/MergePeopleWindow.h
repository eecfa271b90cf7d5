#pragma once
// Tools > Merge People...: two people side by side (names, sex, events, families); the user
// picks the record kept, the primary name and the sex, and Merge runs the model's merge as one
// undo step. A refusal (close relatives, a person gone meanwhile) is shown with its reason.
//
// A dialog of the document's main window, so it closes with it.

#include <QDialog>
#include <string>

class MyDocument;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class MergePeopleWindow : public QDialog {
public:
    // Shows the two people (labels such as "@I1@"); the first is kept unless the user says so.
    static void show(MyDocument& document, const std::string& keepLabel,
                     const std::string& otherLabel);
    // Tools > Merge People... for the selected person: the second person chosen in a chooser,
    // then the window.
    static void chooseAndShow(MyDocument& document);

    void handleMerge();

    QRadioButton* keepButton(int side) const { return keep_[side]; }
    QRadioButton* nameButton(int side) const { return name_[side]; }
    QRadioButton* sexButton(int side) const { return sex_[side]; }
    QPushButton* mergeButton() const { return merge_; }

private:
    MergePeopleWindow(MyDocument& document, const std::string& first, const std::string& second);

    MyDocument& document_;
    std::string labels_[2];
    QRadioButton* keep_[2] = {};
    QRadioButton* name_[2] = {};
    QRadioButton* sex_[2] = {};
    QPushButton* merge_ = nullptr;
};
