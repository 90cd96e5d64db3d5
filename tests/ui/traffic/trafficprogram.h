#pragma once

#include "core/line/linepacer.h"
#include "support/programfixture.h"
#include "support/settingsfixture.h"
#include "ui/main/setuppage.h"
#include "ui/traffic/linetrafficwindow.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// The whole program on a recording line with COM1 open and its window
// active, so that its keys reach it.
struct TrafficProgram : SettingsDirectory, ProgramFixture
{
    QTemporaryDir workDir;
    bool inDir = QDir::setCurrent(workDir.path());

    TrafficProgram()
    {
        start(true);
        // What start-up sent is not this test's.
        objects.traffic.clear();
        boxes.asked.clear();
        window()->show();
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }
    LineTrafficWindow *traffic() const { return app.lineTrafficWindow(); }
    // Opens the window as the operator does, from the SetUp page.
    LineTrafficWindow *open()
    {
        window()->notebook()->setCurrentWidget(window()->setUpPage());
        auto *button
            = window()->setUpPage()->findChild<QPushButton *>(QStringLiteral("LineTraffic"));
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return traffic();
    }
    void refresh() const { QTest::keyClick(window(), Qt::Key_F5); }
    template <typename T>
    T *control(const char *name) const
    {
        return traffic()->findChild<T *>(QString::fromLatin1(name));
    }
    QAccessibleInterface *accessible(const char *name) const
    {
        return QAccessible::queryAccessibleInterface(control<QWidget>(name));
    }
    // The rows as the accessibility interface reads them: one column's
    // cells, top to bottom.
    QStringList column(int c) const
    {
        // Read afresh, as a screen reader that starts now would.
        if (QAccessibleInterface *cached = accessible("Frames"))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
        QAccessibleInterface *table = accessible("Frames");
        QStringList out;
        if (!table || !table->tableInterface())
            return {QStringLiteral("no table")};
        QAccessibleTableInterface *t = table->tableInterface();
        for (int r = 0; r < t->rowCount(); ++r) {
            QAccessibleInterface *cell = t->cellAt(r, c);
            out << (cell ? cell->text(QAccessible::Name) : QStringLiteral("no cell"));
        }
        return out;
    }
    // The line takes a tenth of a second at a time, on a clock the test
    // moves; the collector's clocks are the test's too.
    void holdLine()
    {
        recording.paced = true;
        // Past what the line was given at the start by the steady clock,
        // however long the start took.
        lineNs = LinePacer::steadyNs() + 1'000'000'000;
        objects.link.setClock([this] { return lineNs; });
        // Opened again on the test's clock, so that the line is free from now.
        objects.link.openSplitterPort(1);
        objects.traffic.setClock([this] { return ms; });
        objects.traffic.setWallClock([this] { return wall; });
    }
    // More than the line takes at once: the last waits.
    void fillLine()
    {
        for (int i = 0; i < 20; ++i)
            objects.link.sendText(QByteArray("\x02"
                                             "**PON"
                                             "\x03"));
    }
    qint64 lineNs = 0;
    qint64 ms = 0;
    QDateTime wall;
    QString label() const { return control<QLabel>("FrameCount")->text(); }
    // Each write of the recording line as the table shows its bytes.
    QStringList writtenHex() const
    {
        QStringList out;
        for (const QByteArray &w : recording.writes)
            out << QString::fromLatin1(w.toHex(' '));
        return out;
    }
};
