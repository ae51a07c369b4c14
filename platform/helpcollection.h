#pragma once

#include <QString>
#include <QUrl>

#include <memory>

class QHelpEngine;

// The collection file that Qt Help needs beside a help file (.qch). It lives in a cache folder of
// our own, one per help file, so the user's folders never get one. A help file changed on disk
// (reinstalled) is opened afresh at the next command, so it is shown as it now is.
class HelpCollection
{
public:
    explicit HelpCollection(const QString &cacheDir);
    ~HelpCollection();
    HelpCollection(const HelpCollection &) = delete;
    HelpCollection &operator=(const HelpCollection &) = delete;

    // Makes the help file usable; returns the engine that was ready already when nothing changed.
    // False with error() set when the file is missing or is no readable help file.
    bool open(const QString &helpFile);
    QString error() const { return m_error; }

    QHelpEngine *engine() const { return m_engine.get(); }
    // Changes whenever the engine is replaced, so that views made from the old one can go.
    int generation() const { return m_generation; }
    QString collectionFile() const { return m_collectionFile; }

    // The topic with this context number (a keyword identifier of the help file); empty if none.
    QUrl topic(int context) const;
    // The start page.
    QUrl home() const;

    // The file name the collection of this help file gets in cacheDir.
    static QString collectionFileFor(const QString &cacheDir, const QString &helpFile);

private:
    void close();
    bool build(const QString &helpFile);

    QString m_cacheDir;
    QString m_helpFile;
    QString m_stamp;
    QString m_collectionFile;
    QString m_error;
    std::unique_ptr<QHelpEngine> m_engine;
    int m_generation = 0;
};
