// The main window on a large file: opening (read, order, window set-up and first paint), a
// filter typed into the individuals' search field, a header-click sort, one cell edit (which
// makes the content-change call), and the find field: arriving in it (which builds its index)
// and the slowest key of a name typed into it. Prints the median of several runs of each.
//
//   python3 ../shared/tools/gen_gedcom.py --people 100000 --seed 1 /tmp/gen_100000.ged
//   build/default/bench/gui/bench_gui [FILE.ged] [RUNS]

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DocumentController.h"
#include "MyDocument.h"
#include "PersonFinder.h"
#include "TableView.h"
#include "UserDefaults.h"

namespace {

double millis(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    QCoreApplication::processEvents();  // the repaint that follows belongs to the step
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// One key typed into the widget, as the keyboard sends it.
void typeKey(QWidget* widget, QChar ch) {
    QKeyEvent press(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

int columnOf(TableView& table, const std::string& identifier) {
    for (int c = 0; c < table.numberOfColumns(); ++c)
        if (table.tableColumn(c).identifier() == identifier) return c;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string file = argc > 1 ? argv[1] : "/tmp/gen_100000.ged";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (!std::filesystem::exists(file)) {
        std::fprintf(stderr, "no %s; make it with ../shared/tools/gen_gedcom.py\n", file.c_str());
        return 1;
    }
    UserDefaults::setStandardStorePath(QDir::tempPath().toStdString() + "/kinloom-bench-gui.prefs");
    auto& documents = DocumentController::sharedDocumentController();
    documents.setDocumentFactory([] { return std::make_unique<MyDocument>(); }, "ged");

    std::map<std::string, std::vector<double>> times;
    int people = 0;
    for (int run = 0; run < runs; ++run) {
        MyDocument* doc = nullptr;
        times["open window"].push_back(millis([&] {
            doc = dynamic_cast<MyDocument*>(documents.openDocumentWithContentsOfFile(file));
        }));
        if (!doc) return 1;
        people = doc->ged().numIndividuals();
        times["filter \"sm\""].push_back(millis([&] { doc->indiSearchField->setText("sm"); }));
        doc->indiSearchField->setText("");
        const int surname = columnOf(*doc->indiTable, "surname");
        times["header-click sort (surname)"].push_back(
            millis([&] { emit doc->indiTable->horizontalHeader()->sectionClicked(surname); }));
        times["cell edit (content change)"].push_back(millis([&] {
            TableModelAdapter& model = doc->indiTable->adapter();
            model.setData(model.index(people / 2, surname), QStringLiteral("Brown"), Qt::EditRole);
        }));
        QLineEdit* find = doc->personFinder->field();
        times["find field: focus (index)"].push_back(
            millis([&] { doc->personFinder->focusField(); }));
        double slowest = 0;
        for (QChar ch : QStringLiteral("john smith"))
            slowest = std::max(slowest, millis([&] { typeKey(find, ch); }));
        times["find field: slowest key"].push_back(slowest);
        documents.closeAllDocuments();
        QCoreApplication::processEvents();
    }
    std::printf("%s: %d people, median of %d runs\n", file.c_str(), people, runs);
    for (auto& [name, values] : times) {
        std::sort(values.begin(), values.end());
        std::printf("  %-30s %9.1f ms\n", name.c_str(), values[values.size() / 2]);
    }
    UserDefaults::resetStandardUserDefaults();
    return 0;
}
