/*
 * Builds a label, a progress bar and a Cancel button in one row and returns pointers to them;
 * connecting the button is left to the caller.
 */
#include "RunRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "Controls.h"

RunRow addRunRow(QWidget* owner, QBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    RunRow run{new QLabel(owner), new ProgressIndicator(owner),
               new QPushButton(QObject::tr("Cancel"), owner)};
    row->addWidget(run.text);
    run.progress->setObjectName("progress");
    run.progress->setMinValue(0);
    run.progress->setMaxValue(1);
    // The stretch of 1 gives the bar the row's spare width.
    row->addWidget(run.progress, 1);
    run.cancel->setObjectName("cancelButton");
    row->addWidget(run.cancel);
    layout->addLayout(row);
    return run;
}
