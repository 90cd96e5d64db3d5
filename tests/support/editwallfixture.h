#pragma once

#include "support/programfixture.h"
#include "support/scriptedcolors.h"
#include "ui/main/mainwindow.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/workspaceview.h"

#include <QTabWidget>
#include <QTest>

#include <functional>

// The whole program on the Edit Wall page, COM1 open on a recording line,
// colours chosen from a script; drags go from a control to the workspace
// with real mouse events.
struct EditWallFixture : ProgramFixture
{
    ScriptedColors colors;

    EditWallFixture() { setUp(); }
    // Over the test's own line; `prepare` runs before the windows exist.
    EditWallFixture(PortBackend &backend, const std::function<void(Application &)> &prepare)
        : ProgramFixture(backend)
    {
        prepare(app);
        setUp();
    }
    void setUp()
    {
        start(true);
        page()->setColorChooser(&colors);
        window()->notebook()->setCurrentIndex(0);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }
    EditWallPage *page() const { return window()->editWallPage(); }
    WorkspaceView *workspace() const { return page()->workspace(); }
    // A point of the workspace in the coordinates of another widget.
    QPoint onWorkspace(QWidget *from, QPoint ws) const
    {
        return from->mapFromGlobal(workspace()->mapToGlobal(ws));
    }
    // Press on `source`, move over the workspace to `ws`, release there.
    void drag(QWidget *source, QPoint pressAt, QPoint ws)
    {
        QTest::mousePress(source, Qt::LeftButton, {}, pressAt);
        QTest::mouseMove(source, onWorkspace(source, ws - QPoint(5, 5)));
        QTest::mouseMove(source, onWorkspace(source, ws));
        QTest::mouseRelease(source, Qt::LeftButton, {}, onWorkspace(source, ws));
    }
};
