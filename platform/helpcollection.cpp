/*
 * Keeps one help engine ready for one help file, backed by a collection file in the cache folder.
 * Opening compares a stamp of the file on disk with the remembered one and rebuilds only on a
 * difference, reusing an earlier collection when it can be set up. Lookups go to the current
 * engine and give an empty address when there is none. Callers compare the generation number to
 * learn that an engine pointer they hold is no longer valid.
 */
#include "helpcollection.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpLink>

namespace {

// What identifies one state of the help file on disk.
QString stampOf(const QFileInfo &info)
{
    // A change of path, size or modification time gives a different stamp, which makes open build
    // the engine again.
    return QStringLiteral("%1|%2|%3")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

// Qt Help keeps the full-text index in a hidden folder beside the collection file.
QString searchIndexDir(const QString &collectionFile)
{
    // For "/cache/zelvar-ab.qhc" this gives "/cache/.zelvar-ab".
    const QFileInfo info(collectionFile);
    return info.absolutePath() + QStringLiteral("/.") + info.completeBaseName();
}

// Callers reset the engine first, so that it no longer has these files open when they are deleted.
void removeCollection(const QString &collectionFile)
{
    QFile::remove(collectionFile);
    QDir(searchIndexDir(collectionFile)).removeRecursively();
}

} // namespace

HelpCollection::HelpCollection(const QString &cacheDir) : m_cacheDir(cacheDir) {}

// Defined here because the header only declares QHelpEngine, and unique_ptr needs the complete
// type to delete it.
HelpCollection::~HelpCollection() = default;

QString HelpCollection::collectionFileFor(const QString &cacheDir, const QString &helpFile)
{
    // The absolute path is hashed, so a relative and a full spelling of one file share a
    // collection. The name keeps 16 hex digits, the first 8 bytes of the hash.
    const QByteArray key = QFileInfo(helpFile).absoluteFilePath().toUtf8();
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
    return QDir(cacheDir).filePath(QStringLiteral("zelvar-") + hash + QStringLiteral(".qhc"));
}

void HelpCollection::close()
{
    // Counts only when an engine really goes away, so closing twice changes nothing more.
    if (m_engine)
        ++m_generation;
    m_engine.reset();
    m_helpFile.clear();
    m_stamp.clear();
}

bool HelpCollection::open(const QString &helpFile)
{
    m_error.clear();
    const QFileInfo info(helpFile);
    if (!info.isFile()) {
        close();
        m_error = QStringLiteral("Файл справки не найден:\n%1").arg(helpFile);
        return false;
    }
    const QString stamp = stampOf(info);
    if (m_engine && m_helpFile == info.absoluteFilePath() && m_stamp == stamp)
        return true;
    close();
    if (!build(info.absoluteFilePath())) {
        m_engine.reset();
        return false;
    }
    // Replacing a working engine raises the number by two, once in close and once here, while a
    // first open raises it by one. Compare it for inequality only.
    ++m_generation;
    m_helpFile = info.absoluteFilePath();
    m_stamp = stamp;
    return true;
}

bool HelpCollection::build(const QString &helpFile)
{
    if (!QDir().mkpath(m_cacheDir)) {
        m_error = QStringLiteral("Не удаётся создать папку для справки:\n%1").arg(m_cacheDir);
        return false;
    }
    m_collectionFile = collectionFileFor(m_cacheDir, helpFile);

    // A collection left by an earlier run is taken: setting it up brings it in line with a help
    // file changed since. One that can't be set up is made anew.
    if (QFileInfo::exists(m_collectionFile)) {
        m_engine = std::make_unique<QHelpEngine>(m_collectionFile);
        m_engine->setReadOnly(false);
        // A collection that sets up but has no documentation registered is of no use either, and
        // is rebuilt below.
        if (m_engine->setupData() && !m_engine->registeredDocumentations().isEmpty())
            return true;
        m_engine.reset();
        removeCollection(m_collectionFile);
    }

    m_engine = std::make_unique<QHelpEngine>(m_collectionFile);
    m_engine->setReadOnly(false);
    if (!m_engine->setupData()) {
        m_error = QStringLiteral("Не удаётся подготовить справку в папке\n%1\n%2")
                      .arg(m_cacheDir, m_engine->error());
    } else if (!m_engine->registerDocumentation(helpFile)) {
        m_error = QStringLiteral("Файл справки повреждён или не является файлом справки:\n%1\n%2")
                      .arg(helpFile, m_engine->error());
    }
    // open cleared the error text before calling, so a text here means that one of the two steps
    // above failed. The half-made collection is removed so that the next attempt starts afresh.
    if (!m_error.isEmpty()) {
        m_engine.reset();
        removeCollection(m_collectionFile);
        return false;
    }
    return true;
}

QUrl HelpCollection::topic(int context) const
{
    if (!m_engine)
        return {};
    // The number is looked up as its decimal text, so context 120 matches the identifier "120";
    // with several matches the first is taken.
    const QList<QHelpLink> links = m_engine->documentsForIdentifier(QString::number(context));
    return links.isEmpty() ? QUrl() : links.first().url;
}

QUrl HelpCollection::home() const
{
    if (!m_engine)
        return {};
    const QStringList namespaces = m_engine->registeredDocumentations();
    if (namespaces.isEmpty())
        return {};
    // The help file's start page is index.html; a file without one opens at any page.
    const QList<QUrl> files = m_engine->files(namespaces.first(), QString(), QStringLiteral("html"));
    for (const QUrl &url : files) {
        if (url.fileName() == QStringLiteral("index.html"))
            return url;
    }
    return files.isEmpty() ? QUrl() : files.first();
}
