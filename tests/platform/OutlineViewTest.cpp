// The outline view asks its data source for the tree, lazily, and keeps items by identity.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "OutlineView.h"
#include "PlatformFixture.h"

namespace {

// Drives an outline view from an in-memory tree of shared nodes and checks its rows, folding,
// selection and keyboard editing. Tree is data source and delegate at once: it answers the view's
// questions from the nodes and logs what it was asked or told, and the tests compare those logs
// afterwards. An item is the node's own shared pointer, and a null item stands for the root. The
// view co-owns the nodes it shows until reloadData(), so tests that alter shown nodes reload
// before they look at the rows again.
struct Node {
    std::string name;
    std::string value;
    std::vector<std::shared_ptr<Node>> children;
};
using NodePtr = std::shared_ptr<Node>;

NodePtr node(std::string name, std::vector<NodePtr> children = {}) {
    return std::make_shared<Node>(Node{std::move(name), {}, std::move(children)});
}

class Tree : public OutlineDataSource, public OutlineDelegate {
public:
    std::vector<NodePtr> top;
    std::vector<std::string> askedForChildren, edits, ended;
    int selectionChanges = 0;

    // The item must not be null, since the result is dereferenced at once. The reference does not
    // keep the node alive; the item or the tree has to.
    static Node& of(const OutlineItem& item) { return *std::static_pointer_cast<Node>(item); }
    const std::vector<NodePtr>& kids(const OutlineItem& item) {
        return item ? of(item).children : top;
    }
    int numberOfChildrenOfItem(OutlineView&, const OutlineItem& item) override {
        // Each question is logged, the root's as "(root)", so a test can prove which items were
        // left alone.
        askedForChildren.push_back(item ? of(item).name : "(root)");
        return static_cast<int>(kids(item).size());
    }
    OutlineItem child(OutlineView&, int index, const OutlineItem& item) override {
        return kids(item).at(index);
    }
    bool isItemExpandable(OutlineView&, const OutlineItem& item) override {
        // Answers from the node directly and leaves askedForChildren untouched, so asking whether
        // an item can unfold does not count as asking for its children.
        return !of(item).children.empty();
    }
    ObjectValue objectValueForTableColumn(OutlineView&, const TableColumn& column,
                                          const OutlineItem& item) override {
        return column.identifier() == "value" ? of(item).value : of(item).name;
    }
    void setObjectValue(OutlineView& view, const std::string& value, const TableColumn& column,
                        const OutlineItem& item) override {
        // Logged before the value is stored, so a rename is recorded under the old name:
        // "Adam|name|Adamo".
        edits.push_back(of(item).name + "|" + column.identifier() + "|" + value);
        (column.identifier() == "value" ? of(item).value : of(item).name) = value;
        view.reloadData();  // as the panels do, from inside the edit
    }
    void selectionDidChange(OutlineView&) override { ++selectionChanges; }
    void didEndEditing(OutlineView&, const TableColumn& column, const OutlineItem& item) override {
        // Runs after any store, so the end of that same rename is logged under the new name,
        // "Adamo|name".
        ended.push_back(of(item).name + "|" + column.identifier());
    }
};

class OutlineViewTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // Pedigree collapse: one child record under two families.
        shared = node("Kid");
        famA = node("+ Anna", {shared, node("Ben")});
        famB = node("+ Bea", {shared});
        tree.top = {node("Adam", {famA, famB})};
        view.addTableColumn({"name", "Name"});
        view.setDataSource(&tree);
        view.setDelegate(&tree);
    }
    // Writes each visible row as level, colon, name and a trailing space, so Anna unfolded below
    // Adam reads "0:Adam 1:+ Anna 2:Kid 2:Ben ".
    std::string rows() {
        std::string out;
        for (int r = 0; r < view.numberOfRows(); ++r)
            out +=
                std::to_string(view.levelForRow(r)) + ":" + Tree::of(view.itemAtRow(r)).name + " ";
        return out;
    }

    NodePtr shared, famA, famB;
    // Declared before the view, so that the view is destroyed first and its data source and
    // delegate outlive it.
    Tree tree;
    OutlineView view;
};

TEST_F(OutlineViewTest, RowsLevelsAndItemsByIdentity) {
    QAbstractItemModelTester tester(view.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Only the top level shows at first, and no explicit reload was needed after the data source
    // was set.
    EXPECT_EQ(rows(), "0:Adam ");
    const void* adam = tree.top[0].get();
    view.expandItem(adam);
    view.expandItem(famA.get());
    view.expandItem(famB.get());
    EXPECT_EQ(rows(), "0:Adam 1:+ Anna 2:Kid 2:Ben 1:+ Bea 2:Kid ");
    // Kid stands in rows 2 and 5, under Anna and under Bea, and a lookup by address can name only
    // one of them.
    EXPECT_EQ(view.rowForItem(shared.get()), 2) << "the first row showing the item";
    EXPECT_EQ(view.levelForItem(shared.get()), 2);
    EXPECT_EQ(view.levelForItem(node("stranger").get()), -1);
    // Six rows are numbered 0 to 5, so 6 is the first row past the end; it gives null, as row -1
    // gives level -1 below.
    EXPECT_EQ(view.itemAtRow(6), nullptr);
    EXPECT_EQ(view.levelForRow(-1), -1);
    view.collapseItem(famA.get());
    // Folding Anna takes away her two rows only. The same Kid stays visible under Bea, which moves
    // up from row 4 to row 2.
    EXPECT_EQ(rows(), "0:Adam 1:+ Anna 1:+ Bea 2:Kid ");
    EXPECT_FALSE(view.isItemExpanded(famA.get()));
    tree.top.clear();
    view.reloadData();
    EXPECT_EQ(view.numberOfRows(), 0);
}

TEST_F(OutlineViewTest, CollapsedItemsAreNotAskedForTheirChildren) {
    view.reloadData();
    EXPECT_EQ(view.numberOfRows(), 1);
    // Forgets the questions of the loads so far, so the final check sees only what unfolding and
    // drawing ask.
    tree.askedForChildren.clear();
    view.expandItem(tree.top[0].get());
    EXPECT_EQ(view.numberOfRows(), 3);
    // Drawing the two folded families must not ask for their children; a question for either would
    // add a second entry to the log.
    view.grab();
    EXPECT_EQ(tree.askedForChildren, std::vector<std::string>{"Adam"});
}

TEST_F(OutlineViewTest, ReloadKeepsExpansionAndSelectionAndReleasesDroppedItems) {
    view.expandItem(tree.top[0].get(), true);
    EXPECT_EQ(view.numberOfRows(), 6);
    // Row 4 is Bea, the family that is removed below.
    view.selectRow(4);
    EXPECT_EQ(tree.selectionChanges, 1);

    // A weak pointer watches Bea without owning her. The fixture's famB and Adam's child list are
    // the test's two owners, and both let go before the check, which leaves the view's hold.
    std::weak_ptr<Node> gone = famB;
    famA->children.pop_back();  // Ben leaves
    famB.reset();
    tree.top[0]->children.pop_back();
    EXPECT_FALSE(gone.expired()) << "the view holds what it shows until it reloads";
    view.reloadData();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(rows(), "0:Adam 1:+ Anna 2:Kid ");
    EXPECT_EQ(view.selectedRow(), -1);
    EXPECT_EQ(tree.selectionChanges, 2) << "the selected row went away";

    view.selectRow(2);
    // Counted after Kid is selected, so any difference later comes from the reload alone.
    const int changes = tree.selectionChanges;
    view.reloadData();
    EXPECT_EQ(view.selectedRow(), 2);
    EXPECT_EQ(tree.selectionChanges, changes);
    EXPECT_TRUE(view.isItemExpanded(famA.get()));
}

// "*" unfolds an item at the first row that shows it only: the shared Kid has a child of its
// own, Bea's family is met first below Ben, and Anna's family has Adam among its children, a
// cycle.
TEST_F(OutlineViewTest, ExpandAllUnfoldsEachItemOnce) {
    shared->children.push_back(node("Grandkid"));
    famA->children.at(1)->children.push_back(famB);
    // Adam now owns Anna and Anna owns Adam. Reference counts cannot free such a ring, so it has
    // to be broken before the test ends.
    famA->children.push_back(tree.top[0]);
    InAWindow in(view);
    in.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&in.window));
    view.setFocus();
    view.selectRow(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Asterisk);
    // Bea unfolds in row 5, below Ben, and stays folded in the last row; the second Kid and the
    // inner Adam stay folded too, which is what ends the walk round the cycle.
    EXPECT_EQ(rows(), "0:Adam 1:+ Anna 2:Kid 3:Grandkid 2:Ben 3:+ Bea 4:Kid 2:Adam 1:+ Bea ");
    famA->children.pop_back();  // the tree owns itself no more
}

// The keys of an outline: Left and Right choose a cell of the selected row (past the first or
// last column they fold and unfold), Return or F2 opens it, Tab goes on to the row's next cell,
// and with no cell open Tab leaves the outline.
TEST_F(OutlineViewTest, KeysReachEveryCellAndTabLeavesTheOutline) {
    view.addTableColumn({"value", "Value"});
    InAWindow in(view);
    in.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&in.window));
    view.setFocus();
    view.selectRow(0);
    const void* adam = tree.top[0].get();
    // Looks up the focus widget at every press, because focus moves between the view and its
    // editors, and then lets pending events run before the next check.
    auto key = [](int k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), modifiers);
        QCoreApplication::processEvents();
    };
    // Keeps an open but empty editor, "", apart from no editor at all, "(no editor)".
    auto editorText = [&] {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && view.isEditing() ? editor->text().toStdString() : "(no editor)";
    };

    key(Qt::Key_Right);
    EXPECT_EQ(view.currentIndex().column(), 1);
    EXPECT_FALSE(view.isItemExpanded(adam));
    key(Qt::Key_Right);
    EXPECT_TRUE(view.isItemExpanded(adam)) << "Right past the last column unfolds";
    key(Qt::Key_Left);
    EXPECT_EQ(view.currentIndex().column(), 0);
    key(Qt::Key_Left);
    EXPECT_FALSE(view.isItemExpanded(adam)) << "Left past the first column folds";
    EXPECT_EQ(view.selectedRow(), 0);

    key(Qt::Key_Return);
    EXPECT_EQ(editorText(), "Adam");
    // Moves the caret to the end, so the typed "o" makes "Adamo" whatever the editor had selected
    // on opening.
    key(Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "o");
    key(Qt::Key_Tab);
    EXPECT_EQ(editorText(), "") << "Tab stores the name and opens the value";
    QTest::keyClicks(QApplication::focusWidget(), "first");
    key(Qt::Key_Tab);
    EXPECT_EQ(editorText(), "(no editor)") << "the row ends";
    // The second entry already says "Adamo", because Tab stored the name before the value's editor
    // opened.
    EXPECT_EQ(tree.edits, (std::vector<std::string>{"Adam|name|Adamo", "Adamo|value|first"}));
    key(Qt::Key_F2);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(editorText(), "Adamo");
    key(Qt::Key_Escape);
    // The third edit comes from Shift+Tab, which stored the unchanged "first" on leaving the value
    // cell; Escape then added none.
    EXPECT_EQ(tree.edits.size(), 3u) << "Escape stores nothing";
    EXPECT_EQ(tree.ended,
              (std::vector<std::string>{"Adamo|name", "Adamo|value", "Adamo|value", "Adamo|name"}))
        << "every editor's end is told, stored or not";

    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), in.add);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &view);
}

}  // namespace
