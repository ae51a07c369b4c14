#pragma once

#include <QObject>

class Document;
class QAction;
class QPlainTextEdit;

// Keeps a model window's colours: the choice of the settings store ("GpssHighlight", "0" for off,
// shared by every window), the lines in sight coloured as the view scrolls, and the colours fitted to a
// light or a dark background.
class ModelColouring : public QObject
{
    Q_OBJECT
public:
    // toggle: the window's checkable menu item; its state follows the setting.
    ModelColouring(QPlainTextEdit *view, Document *document, QAction *toggle, QObject *parent);

    static bool isOn();
    // Stores the choice and tells every window. Throws AppError when the store refuses it.
    static void setOn(bool on);

private:
    void apply(bool on);
    void showVisible();

    QPlainTextEdit *m_view;
    Document *m_document;
    QAction *m_toggle;
};
