#pragma once
// Shared by the list tests: stores read from the hand-written fixtures, whole rows as text,
// header clicks and cell edits through the real views.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "GCFile.h"
#include "PlatformFixture.h"
#include "TableView.h"
#include "TestSupport.h"
#include "ViewText.h"

class ListsFixture : public PlatformFixture {
protected:
    static std::unique_ptr<GCFile> fixture(const std::string& name) {
        return testsupport::storeFromText(
            testsupport::slurp(std::string(KINLOOM_TEST_DATA) + "/" + name));
    }

    static std::string rowText(TableView& view, int row) { return viewtext::rowText(view, row); }
    static std::vector<std::string> rows(TableView& view) { return viewtext::rows(view); }
    static std::vector<std::string> column(TableView& view, const std::string& identifier) {
        return viewtext::column(view, identifier);
    }
    static int columnIndex(TableView& view, const std::string& identifier) {
        return viewtext::columnIndex(view, identifier);
    }
    // A click on the header as the user makes it.
    static void clickHeader(TableView& view, const std::string& identifier) {
        QHeaderView* header = view.horizontalHeader();
        const int c = columnIndex(view, identifier);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2));
    }
    static SortIndicator indicator(TableView& view, const std::string& identifier) {
        return view.indicatorImage(*view.tableColumnWithIdentifier(identifier));
    }
    // Ends an edit of a cell with this text, as the view's editor does.
    static void editCell(TableView& view, const std::string& identifier, int row,
                         const std::string& text) {
        view.model()->setData(view.model()->index(row, columnIndex(view, identifier)),
                              QString::fromStdString(text), Qt::EditRole);
    }
};

// A list data source of the given class behind a real table view, driven under the item-model
// tester; labels() lists the shown records' labels.
template <class DataSource>
class TableListFixture : public ListsFixture {
protected:
    void setUpList(int width, int height) {
        ged = fixture("lists-people.ged");
        list = std::make_unique<DataSource>(*ged);
        DataSource::addTableColumns(view);
        view.setDataSource(list.get());
        view.setDelegate(list.get());
        view.resize(width, height);
        tester = std::make_unique<QAbstractItemModelTester>(
            view.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override {
        view.setDelegate(nullptr);
        view.setDataSource(nullptr);
        ListsFixture::TearDown();
    }
    template <class Records>
    static std::string labelsOf(const Records& records) {
        std::string out;
        for (const auto& r : records) out += r->fieldValue() + " ";
        return out;
    }

    std::unique_ptr<GCFile> ged;
    std::unique_ptr<DataSource> list;
    TableView view;
    std::unique_ptr<QAbstractItemModelTester> tester;
};
