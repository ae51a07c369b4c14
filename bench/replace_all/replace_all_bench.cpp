// bench_replace_all MODEL WORD REPLACEMENT OUT: loads MODEL into a document window, runs Replace All of
// WORD by REPLACEMENT from the start of the text through the Replace dialog, as a user would, and saves
// the result to OUT. Prints one figure a line:
//   replace_ms (wall, from the button press until the window has repainted), replace_cpu_ms (processor
//   time of the same), keystroke_ms (a key typed at the end of the text afterwards), undo_ms (Undo of
//   the whole Replace All), replaced (how many times the replacement text occurs afterwards).
#include "document.h"
#include "editunit.h"
#include "fakehost.h"
#include "richedit.h"
#include "scripteddialogs.h"
#include "searchdialogs.h"
#include "textfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <cstdio>
#include <ctime>

namespace {

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void settle(QPlainTextEdit *edit)
{
    edit->viewport()->repaint();
    QApplication::processEvents();
}

double typeOneKey(QPlainTextEdit *edit)
{
    edit->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(edit, &press);
    QApplication::sendEvent(edit, &release);
    settle(edit);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_replace_all MODEL WORD REPLACEMENT OUT\n");
        return 2;
    }
    const QString model = QString::fromLocal8Bit(argv[1]);
    const QString word = QString::fromLocal8Bit(argv[2]);
    const QString replacement = QString::fromLocal8Bit(argv[3]);
    const QString out = QString::fromLocal8Bit(argv[4]);

    FakeHost host;
    TEditForm *editor = host.create();
    editor->LoadFile(model);
    RichEdit *edit = editor->REdit();
    edit->moveCursor(QTextCursor::Start);
    settle(edit);

    ScriptedDialogs dialogs;
    dialogs.message(QStringLiteral("Просмотр текста закончен.\rНачать поиск с начала?"), QMessageBox::No);
    editor->Replace1Click();
    ReplaceDialog *dialog = editor->replaceDialog();
    dialog->findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(word);
    dialog->findChild<QLineEdit *>(QStringLiteral("ReplaceText"))->setText(replacement);
    QApplication::processEvents();

    QElapsedTimer timer;
    const double cpuStart = cpuMs();
    timer.start();
    dialog->findChild<QPushButton *>(QStringLiteral("ReplaceAll"))->click();
    settle(edit);
    const double replaceMs = timer.nsecsElapsed() / 1e6;
    const double replaceCpuMs = cpuMs() - cpuStart;
    if (!dialogs.problems().isEmpty()) {
        std::fprintf(stderr, "bench_replace_all: %s\n", qPrintable(dialogs.problems()));
        return 1;
    }

    const QString text = editor->document()->text();
    TextFile::write(out, text);
    const qsizetype replaced = text.count(replacement);

    const double keyMs = typeOneKey(edit);
    edit->undo(); // the typed key
    timer.start();
    editor->Undo1Click();
    settle(edit);
    const double undoMs = timer.nsecsElapsed() / 1e6;
    std::printf("replace_ms %.1f\nreplace_cpu_ms %.1f\nkeystroke_ms %.2f\nundo_ms %.1f\nreplaced %lld\n",
                replaceMs, replaceCpuMs, keyMs, undoMs, static_cast<long long>(replaced));
    return 0;
}
