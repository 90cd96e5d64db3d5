/*
 * Turns a question in the program's own terms into a modal QMessageBox, and the button that closed
 * it back into an Answer. ask() sets the icon, texts and buttons from the kind and the button set,
 * then blocks in exec() until the box closes. Once setUnattended() has given a delay, ask() also
 * logs the box before it opens and arms a timer that clicks the safe answer, so that the result
 * comes back by the same path as an operator's click.
 */
#include "ui/toolkit/qtmessageboxes.h"

#include "core/common/boxline.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

#if defined(Q_OS_UNIX)
#include <syslog.h>
#endif

namespace {

QMessageBox::StandardButton ButtonOf(MessageBoxes::Answer answer)
{
    switch (answer) {
    case MessageBoxes::Answer::Ok:
        return QMessageBox::Ok;
    case MessageBoxes::Answer::Cancel:
        return QMessageBox::Cancel;
    case MessageBoxes::Answer::Yes:
        return QMessageBox::Yes;
    case MessageBoxes::Answer::No:
        return QMessageBox::No;
    case MessageBoxes::Answer::Save:
        return QMessageBox::Save;
    case MessageBoxes::Answer::Discard:
        return QMessageBox::Discard;
    }
    return QMessageBox::NoButton;
}

} // namespace

// On stderr at once (it is unbuffered) and in the journal, which journald
// gathers from syslog.
void WriteToStderrAndJournal(MessageBoxes::Kind kind, const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
#if defined(Q_OS_UNIX)
    // The initialiser of a local static runs on the first call alone, so openlog() is called once
    // however many lines follow.
    static const bool opened = [] {
        ::openlog("panomura", LOG_PID, LOG_USER);
        return true;
    }();
    Q_UNUSED(opened);
    const int priority = kind == MessageBoxes::Kind::Error     ? LOG_ERR
                         : kind == MessageBoxes::Kind::Warning ? LOG_WARNING
                                                               : LOG_NOTICE;
    ::syslog(priority, "%s", line.toUtf8().constData());
#else
    Q_UNUSED(kind);
#endif
}

void QtMessageBoxes::setUnattended(std::chrono::milliseconds closeAfter)
{
    m_closeAfter = closeAfter;
}

MessageBoxes::Answer QtMessageBoxes::ask(Kind kind, const QString &text, Buttons buttons,
                                         const QString &detail)
{
    // With no active window the parent is null and the box stands on its own; exec() makes it
    // modal either way.
    QMessageBox box(QApplication::activeWindow());
    switch (kind) {
    case Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Kind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Kind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    box.setWindowTitle(BoxTitle(kind));
    box.setText(text);
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::SaveDiscardCancel:
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Save);
        break;
    }
    if (m_closeAfter) {
        // Written before exec(), which does not return until the box is closed, so the time in the
        // line is when the box came up.
        WriteToStderrAndJournal(kind, BoxLine(QDateTime::currentDateTime(), kind, text, detail));
        // Answered as a click on the safe button would answer it.
        QAbstractButton *safe = box.button(ButtonOf(safeAnswer(buttons)));
        // The box is the timer's context object: when somebody answers earlier, the box is
        // destroyed on return and the click on its button never happens. The timer is served by
        // the event loop that exec() runs.
        QTimer::singleShot(*m_closeAfter, &box, [safe] { safe->click(); });
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Save:
        return Answer::Save;
    case QMessageBox::Discard:
        return Answer::Discard;
    default:
        // Escape or the close button: whatever does not go on.
        return safeAnswer(buttons);
    }
}
