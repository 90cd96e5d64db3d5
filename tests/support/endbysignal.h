#pragma once

#include <QProcess>
#include <QTest>

#include <csignal>

// SIGTERM ends the program as a service manager stops it: at once, and
// with status 0. A failure is the calling test's.
inline void EndBySigterm(QProcess &process)
{
    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY2(process.waitForFinished(10000), "still running after SIGTERM");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}
