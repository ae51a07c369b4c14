/*
 * Makes the model text that one replication runs: replicationModel finds the first START and puts
 * before it the statement that rmultStatement builds from seeds(). No state is kept between calls,
 * so the same base and replication number give the same text in whatever order the replications
 * run.
 */
#include "replicationseeds.h"

#include <QRegularExpression>
#include <QStringList>

namespace ReplicationSeeds {
namespace {

std::uint64_t splitMix(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Whether a model line is a START statement: [line number] [label] START ...
bool isStart(const QString &line)
{
    QString statement = line;
    const qsizetype comment = statement.indexOf(u';');
    if (comment >= 0)
        statement.truncate(comment);
    static const QRegularExpression blanks(QStringLiteral("[ \t]+"));
    QStringList fields = statement.split(blanks, Qt::SkipEmptyParts);
    if (fields.isEmpty() || fields.first().startsWith(u'*'))
        return false;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (digits.match(fields.first()).hasMatch())
        fields.removeFirst();
    // The bounds check matters for a line that holds just a number: no field is left once the
    // number is dropped.
    auto start = [&](int i) {
        return i < fields.size() && fields[i].compare(QLatin1String("START"), Qt::CaseInsensitive) == 0;
    };
    // "START GENERATE 10" is a block labelled START; START's own operand never begins with a letter.
    if (start(0))
        return fields.size() == 1 || !fields[1].front().isLetter();
    return start(1);
}

} // namespace

std::array<std::uint32_t, streams> seeds(std::uint64_t base, int replication)
{
    std::array<std::uint32_t, streams> result{};
    for (int j = 1; j <= streams; ++j) {
        // Replication 1 takes indexes 1 to 8 and replication 2 takes 9 to 16, so no two streams
        // share one. replication must be 1 or more.
        const std::uint64_t index = 8ULL * std::uint64_t(replication - 1) + std::uint64_t(j);
        const std::uint64_t z = splitMix(base + index * 0x9E3779B97F4A7C15ULL);
        // The remainder is 0 to 2147483645, so a seed is 1 to 2147483646: never 0, and it fits 32
        // bits.
        result[std::size_t(j - 1)] = std::uint32_t(z % 2147483646ULL + 1);
    }
    return result;
}

QString rmultStatement(std::uint64_t base, int replication)
{
    QStringList operands;
    for (std::uint32_t seed : seeds(base, replication))
        operands.append(QString::number(seed));
    return QStringLiteral("         RMULT     ") + operands.join(u',');
}

ReplicationModel replicationModel(const QString &modelText, std::uint64_t base, int replication)
{
    QStringList lines = modelText.split(u'\n');
    int at = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (isStart(lines[i])) {
            at = i;
            break;
        }
    }
    lines.insert(at, rmultStatement(base, replication));
    return {lines.join(u'\n'), at + 1};
}

} // namespace ReplicationSeeds
