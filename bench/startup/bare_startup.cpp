// The reference for the start-up benchmark: a bare Qt main window that opens the file named on the
// command line into a QPlainTextEdit, and with ZELVAR_EXIT_AT_FIRST_PAINT set ends at its first paint
// on the screen, the same way the workbench does.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

class FirstPaintProbe : public QObject
{
public:
    explicit FirstPaintProbe(QPlainTextEdit *view) : m_view(view) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == m_view->viewport() && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QPlainTextEdit *m_view;
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *view = new QPlainTextEdit(&window);
    window.setCentralWidget(view);
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (file.open(QIODevice::ReadOnly))
            view->setPlainText(QString::fromLocal8Bit(file.readAll()));
    }
    FirstPaintProbe probe(view);
    if (!qEnvironmentVariableIsEmpty("ZELVAR_EXIT_AT_FIRST_PAINT"))
        view->viewport()->installEventFilter(&probe);
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
