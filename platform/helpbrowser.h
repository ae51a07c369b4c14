#pragma once

#include <QTextBrowser>

class QHelpEngineCore;

// Shows pages of a help file: links inside it are read through the help engine.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit HelpBrowser(QHelpEngineCore *engine, QWidget *parent = nullptr);

    // A page of our own words, not from the help file (a message that help can't be shown).
    void showMessage(const QString &title, const QString &text);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    QHelpEngineCore *m_engine;
};
