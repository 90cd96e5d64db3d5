#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Where each window was last, kept per user in a file of its own (not in
// "setup", whose six lines stay as they are) and keyed by the window's
// object name. A window goes back to its place only on a screen that still
// exists; else it opens where it would without one.
class WindowPlaces : public QObject
{
    Q_OBJECT
public:
    // The file in the per-user configuration directory.
    static QString defaultFileName();

    explicit WindowPlaces(QString fileName = defaultFileName(), QObject *parent = nullptr);

    QString fileName() const { return m_fileName; }

    // Puts `window` where it was last, when that is still on a screen, and
    // keeps its place from then on whenever it is hidden.
    bool follow(QWidget *window);
    // The places of the followed windows that are open now: at the end,
    // when they close without being hidden first.
    void saveOpen() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool restore(QWidget *window) const;
    void save(const QWidget *window) const;

    QString m_fileName;
    QList<QPointer<QWidget>> m_windows;
};
