#include "watchattributes.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace WatchAttributes {
namespace {

// The families the session samples: those of entities, and not those of the active transaction or
// those computed when read (they could draw random numbers and change the run).
const QStringList kFamilies = {
    QStringLiteral("Q"),  QStringLiteral("QA"), QStringLiteral("QC"), QStringLiteral("QM"),
    QStringLiteral("QT"), QStringLiteral("QX"), QStringLiteral("QZ"), QStringLiteral("F"),
    QStringLiteral("FC"), QStringLiteral("FR"), QStringLiteral("FT"), QStringLiteral("FI"),
    QStringLiteral("FV"), QStringLiteral("S"),  QStringLiteral("SA"), QStringLiteral("SC"),
    QStringLiteral("SE"), QStringLiteral("SF"), QStringLiteral("SM"), QStringLiteral("SR"),
    QStringLiteral("ST"), QStringLiteral("SV"), QStringLiteral("R"),  QStringLiteral("X"),
    QStringLiteral("N"),  QStringLiteral("W"),  QStringLiteral("TB"), QStringLiteral("TC"),
    QStringLiteral("TD"), QStringLiteral("LS"), QStringLiteral("LR"), QStringLiteral("CA"),
    QStringLiteral("CC"), QStringLiteral("CH"), QStringLiteral("CM"), QStringLiteral("CT"),
};

QString number(double value)
{
    return QString::number(value, 'g', 15);
}

// A numbered entity goes by its number, a named one by $ and its name.
QString attribute(const QString &family, const QString &name)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(name).hasMatch() ? family + name : family + QLatin1Char('$') + name;
}

QString quoted(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) &&
        !field.contains(QLatin1Char('\n')))
        return field;
    return QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

QString normalize(const QString &typed, QString *problem)
{
    const QString text = typed.trimmed().toUpper();
    auto refuse = [&](const QString &why) {
        if (problem)
            *problem = why;
        return QString();
    };
    if (text.isEmpty())
        return refuse(QStringLiteral("Введите атрибут, например Q$LINE или S2."));
    if (text == QLatin1String("C1") || text == QLatin1String("AC1"))
        return text;
    static const QRegularExpression form(QStringLiteral("^([A-Z]+)(?:\\$([A-Z_][A-Z0-9_]*)|([0-9]+))$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return refuse(QStringLiteral("«%1» не атрибут: пишите семейство и объект, например Q$LINE или S2.")
                          .arg(typed.trimmed()));
    const QString family = m.captured(1);
    if (!kFamilies.contains(family)) {
        static const QStringList ofTransaction = {QStringLiteral("P"),  QStringLiteral("PR"),
                                                  QStringLiteral("M"),  QStringLiteral("MP"),
                                                  QStringLiteral("XN"), QStringLiteral("MB")};
        if (ofTransaction.contains(family))
            return refuse(
                QStringLiteral("«%1» — атрибут активного транзакта: на графике его не показать.").arg(text));
        return refuse(QStringLiteral("«%1» нельзя наблюдать: на графике бывают атрибуты очередей, устройств, "
                                     "памятей, ячеек, блоков, таблиц, ключей, цепей пользователя и часы C1.")
                          .arg(text));
    }
    return text;
}

QStringList offered(const QJsonObject &state)
{
    QStringList result;
    const std::pair<const char *, const char *> kinds[] = {
        {"queues", "Q"},     {"storages", "S"},    {"facilities", "F"},
        {"savevalues", "X"}, {"userChains", "CH"}, {"logics", "LS"},
    };
    for (const auto &[member, family] : kinds) {
        for (const QJsonValue &value : state.value(QLatin1String(member)).toArray())
            result << attribute(QLatin1String(family),
                                value.toObject().value(QLatin1String("name")).toString());
    }
    result << QStringLiteral("C1");
    return result;
}

QByteArray csv(const QList<Series> &series)
{
    QString text = QStringLiteral("Атрибут,Время,Значение\r\n");
    for (const auto &[name, points] : series) {
        const QString field = quoted(name);
        for (const QPointF &point : points)
            text += field + QLatin1Char(',') + number(point.x()) + QLatin1Char(',') + number(point.y()) +
                    QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

} // namespace WatchAttributes
