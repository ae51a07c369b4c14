#include "chartexport.h"

#include "apperror.h"
#include "dialogs.h"

#include <QChart>
#include <QChartView>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace ChartExport {
namespace {

// The path the user chose, empty when cancelled.
QString askPath(QWidget *parent, const QString &filter, const QString &fileName, const QString &suffix)
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Сохранить график");
    request.filter = filter;
    request.fileName = fileName;
    request.defaultSuffix = suffix;
    const Dialogs::FileAnswer answer = Dialogs::provider().saveFile(parent, request);
    return answer.accepted ? answer.path : QString();
}

// Writes through a temporary file renamed over path only when write succeeded.
void writeWhole(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    const AppError failed(QStringLiteral("Не удаётся записать файл %1").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit())
        throw failed;
}

} // namespace

void saveChart(QWidget *parent, QChartView *view, const QString &format, const QString &stem)
{
    const bool svg = format == QLatin1String("svg");
    const QString path =
        askPath(parent, svg ? QStringLiteral("Рисунок SVG (*.svg)") : QStringLiteral("Рисунок PNG (*.png)"),
                stem + QLatin1Char('.') + format, format);
    if (path.isEmpty())
        return;
    writeWhole(path, [&](QIODevice &file) {
        if (!svg)
            return view->grab().save(&file, "PNG");
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(view->size());
        generator.setViewBox(view->rect());
        generator.setTitle(view->chart()->title());
        QPainter painter;
        if (!painter.begin(&generator))
            return false;
        view->render(&painter);
        return painter.end();
    });
}

void saveBytes(QWidget *parent, const QByteArray &bytes, const QString &filter, const QString &fileName,
               const QString &suffix)
{
    const QString path = askPath(parent, filter, fileName, suffix);
    if (path.isEmpty())
        return;
    writeWhole(path, [&](QIODevice &file) { return file.write(bytes) == bytes.size(); });
}

} // namespace ChartExport
