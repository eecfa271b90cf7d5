#include "ChartPdf.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "ChartPainter.h"
#include "FileIO.h"

namespace chart {

namespace {

// Many PDF readers refuse pages longer than 200 inches; a larger chart is scaled down to fit.
constexpr double kLargestPage = 14400;
constexpr double kPageMargin = 18;

}  // namespace

void paintOnPage(QPainter& painter, const Layout& layout, const QRectF& page) {
    painter.save();
    painter.fillRect(page, Qt::white);
    painter.setTransform(fitTransform(layout, page, 1e9), true);
    paintChart(painter, layout);
    painter.restore();
}

QByteArray pdfBytes(const Layout& layout, const std::string& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const double width = std::max(layout.width, 1.0) + 2 * kPageMargin;
    const double height = std::max(layout.height, 1.0) + 2 * kPageMargin;
    const double shrink = std::min({1.0, kLargestPage / width, kLargestPage / height});
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromStdString(title));
        writer.setCreator(QStringLiteral("Kinloom"));
        writer.setPageSize(QPageSize(QSizeF(width * shrink, height * shrink), QPageSize::Point,
                                     QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer)) return {};
        // Device units to points, then the margin.
        const double perPoint = writer.resolution() / 72.0 * shrink;
        painter.scale(perPoint, perPoint);
        painter.fillRect(QRectF(0, 0, width, height), Qt::white);
        painter.translate(kPageMargin, kPageMargin);
        paintChart(painter, layout);
        painter.end();
    }
    return bytes;
}

bool writePdf(const Layout& layout, const std::string& path, const std::string& title,
              std::string* error) {
    const QByteArray bytes = pdfBytes(layout, title);
    if (bytes.isEmpty()) {
        if (error) *error = "the PDF could not be made";
        return false;
    }
    return writeFileAtomically(path, std::string_view(bytes.constData(), bytes.size()), error);
}

bool ensureGuiApplication(std::string* error) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
    if (QCoreApplication::instance()) {
        if (error) *error = "this program runs without a graphical application";
        return false;
    }
    // No display is needed to lay out text and write PDF; a platform that wants one it does not
    // have would end the program.
    const bool display =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || (!display && platform != "offscreen" && platform != "minimal"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes on its platform (no runtime folder, say) are no concern of a command line's
    // user; its errors still show.
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        });
    static int argc = 1;
    static char name[] = "kinloom-cli";
    static char* argv[] = {name, nullptr};
    // Lives to the end of the program, as Qt's fonts expect.
    static auto* application = new QGuiApplication(argc, argv);
    (void)application;
    return true;
}

}  // namespace chart
