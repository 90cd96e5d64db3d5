/*
 * Feeds lines of text to the schedule's grammar and compares the rule or the exact error that
 * comes back, without a file or a clock. ReadLine() is tested with tables, one row to a line, and
 * is told its line number by the caller. Read() is given a whole text and has to count the lines
 * itself, those without a rule included.
 */
#include "core/schedule/schedulegrammar.h"

#include <QTest>

namespace {
// One bit a day, Monday lowest, so a set of days is a sum: Mon-Fri is 1+2+4+8+16 = 31 and the
// whole week 127, the 0x7f of the daily row.
constexpr quint8 Mon = 1, Tue = 2, Wed = 4, Thu = 8, Fri = 16, Sat = 32, Sun = 64;
} // namespace

// The lines of the schedule file, one rule each: what is taken, and the
// reason, with its line number, for what is not.
class TestScheduleGrammar : public QObject
{
    Q_OBJECT
private slots:
    // Times are minutes from midnight: 08:00 is 8*60 = 480 and 18:00 is 1080. An end of -1 marks a
    // start alone, with no window. The last column is the text whenText() makes from the parsed
    // rule, which may differ from what was typed.
    void goodLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("sequence");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("when");

        QTest::newRow("a weekday window")
            << "Mon-Fri 08:00-18:00 sequence lobby.seq" << int(Mon | Tue | Wed | Thu | Fri) << 480
            << 1080 << true << "lobby.seq"
            << "Mon-Fri 08:00-18:00";
        QTest::newRow("a start alone")
            << "Mon-Fri 18:00 effect night.mur" << int(Mon | Tue | Wed | Thu | Fri) << 1080 << -1
            << false << "night.mur"
            << "Mon-Fri 18:00";
        QTest::newRow("one day") << "Sat 10:00-16:00 sequence saturday.seq" << int(Sat) << 600
                                 << 960 << true << "saturday.seq"
                                 << "Sat 10:00-16:00";
        // An hour may have one digit: 7:05 is 7*60+5 = 425, and is written back with two.
        QTest::newRow("a list") << "Mon,Wed,Sun 7:05 effect x.mur" << int(Mon | Wed | Sun) << 425
                                << -1 << false << "x.mur"
                                << "Mon,Wed,Sun 07:05";
        // The range runs on past Sunday: 16+32+64+1 = 113. The bits do not keep where it began, so
        // it is written back from Monday on, as "Mon,Fri-Sun".
        QTest::newRow("a range round the weekend")
            << "Fri-Mon 20:00 effect w.mur" << int(Fri | Sat | Sun | Mon) << 1200 << -1 << false
            << "w.mur"
            << "Mon,Fri-Sun 20:00";
        // The end, 120, is less than the start, 1320, and stays so: no 1440 is added for the next
        // day. Code that uses the rule has to read an end before its start as crossing midnight.
        QTest::newRow("daily, across midnight")
            << "Daily 22:00-02:00 sequence late.seq" << 0x7f << 1320 << 120 << true << "late.seq"
            << "Daily 22:00-02:00";
        // 24:00 is taken as an end, as 1440, which keeps it apart from a start at 0. The name
        // needs no suffix and gets none here.
        QTest::newRow("a whole day")
            << "Sun 00:00-24:00 sequence sunday" << int(Sun) << 0 << 1440 << true << "sunday"
            << "Sun 00:00-24:00";
        // Case and spacing are free up to the action; what follows is the name, trimmed at both
        // ends but with its inner space and its case kept.
        QTest::newRow("any case, spaces and a name with spaces")
            << "  mon-FRI\t08:00-18:00  SEQUENCE  the lobby.seq  "
            << int(Mon | Tue | Wed | Thu | Fri) << 480 << 1080 << true << "the lobby.seq"
            << "Mon-Fri 08:00-18:00";
        QTest::newRow("two dots inside a name")
            << "Tue 09:00 effect a..b.mur" << int(Tue) << 540 << -1 << false << "a..b.mur"
            << "Tue 09:00";
    }
    void goodLine()
    {
        QFETCH(QString, line);
        // Not empty to begin with, so the comparison below proves that a good line clears the
        // error.
        QString error = QStringLiteral("untouched");
        const std::optional<ScheduleRule> rule = ScheduleGrammar::ReadLine(line, 4, &error);
        // Leaves the test when there is no rule, before the lines below reach into the empty
        // optional, and prints the reason.
        QVERIFY2(rule, qPrintable(error));
        QCOMPARE(error, QString());
        QCOMPARE(rule->line, 4);
        QTEST(int(rule->days), "days");
        QTEST(rule->startMinute, "start");
        QTEST(rule->endMinute, "end");
        QTEST(rule->action == ScheduleRule::Action::Sequence, "sequence");
        QTEST(rule->file, "file");
        QTEST(rule->whenText(), "when");
    }

    // The messages are compared whole, so a change of wording in the grammar has to be made here
    // too. Where a word is at fault, it is quoted as typed.
    void badLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("error");

        // Days, time and action are there, so the message can name the one thing missing; with
        // only two words, as in the next row, it gives the form of a whole rule.
        QTest::newRow("no file's name") << "Mon 08:00 sequence"
                                        << "line 7: the file's name is missing";
        QTest::newRow("too few words")
            << "Mon 08:00"
            << "line 7: a rule is DAYS TIME sequence|effect NAME, such as \"Mon-Fri 08:00-18:00 "
               "sequence lobby.seq\"";
        QTest::newRow("a day misspelt")
            << "Mon-Fry 08:00 effect a.mur"
            << "line 7: \"Mon-Fry\" is no days: write Mon..Sun, a range such as Mon-Fri, a list "
               "such as Mon,Wed or Daily";
        QTest::newRow("a range of three") << "Mon-Wed-Fri 08:00 effect a.mur"
                                          << "line 7: \"Mon-Wed-Fri\" is no days: write Mon..Sun, "
                                             "a range such as Mon-Fri, a list such as Mon,Wed or "
                                             "Daily";
        // An empty item makes the whole list bad; it is not skipped to leave Mon and Fri.
        QTest::newRow("an empty list item") << "Mon,,Fri 08:00 effect a.mur"
                                            << "line 7: \"Mon,,Fri\" is no days: write Mon..Sun, "
                                               "a range such as Mon-Fri, a list such as Mon,Wed "
                                               "or Daily";
        // Shared by the time rows, which put the line number and the quoted word before it.
        const QString noTime = QStringLiteral(
            "is no time: write a start such as 18:00 or a window such as 08:00-18:00 (00:00 to "
            "23:59, an end also 24:00)");
        QTest::newRow("an hour too many") << "Mon 25:00 effect a.mur"
                                          << "line 7: \"25:00\" " + noTime;
        QTest::newRow("minutes too many") << "Mon 08:60 effect a.mur"
                                          << "line 7: \"08:60\" " + noTime;
        // Refused only as a start: the same 24:00 is good as a window's end.
        QTest::newRow("a start at 24:00") << "Mon 24:00 effect a.mur"
                                          << "line 7: \"24:00\" " + noTime;
        QTest::newRow("no colon") << "Mon 0800-1800 effect a.mur"
                                  << "line 7: \"0800-1800\" " + noTime;
        QTest::newRow("half a window") << "Mon 08:00- effect a.mur"
                                       << "line 7: \"08:00-\" " + noTime;
        // Equal times could mean no time or a whole day, so they are refused and the message shows
        // how to write the day.
        QTest::newRow("an empty window")
            << "Mon 08:00-08:00 effect a.mur"
            << "line 7: \"08:00-08:00\" ends when it starts: a whole day is 00:00-24:00";
        QTest::newRow("an unknown action") << "Mon 08:00 preset 3"
                                           << "line 7: \"preset\" is no action: write sequence "
                                              "or effect";
        QTest::newRow("a path") << "Mon 08:00 effect shows/a.mur"
                                << "line 7: \"shows/a.mur\" is a path: write the file's name alone";
        QTest::newRow("a path out")
            << "Mon 08:00 sequence ../a.seq"
            << "line 7: \"../a.seq\" is a path: write the file's name alone";
        // The C++ literal holds a single backslash. It is refused like a slash, even where the
        // file system would allow it in a name.
        QTest::newRow("a backslash") << "Mon 08:00 sequence a\\b.seq"
                                     << "line 7: \"a\\b.seq\" is a path: write the file's name "
                                        "alone";
        // There is no separator in it to make it a path, so it needs a check of its own;
        // "a..b.mur" above shows that only the bare dots are refused.
        QTest::newRow("the parent") << "Mon 08:00 sequence .."
                                    << "line 7: \"..\" is no file's name";
        // The character is added as a QChar because in a literal the "b" after \x1b would be read
        // as one more hex digit. This message leaves the name out, where others quote it.
        QTest::newRow("a control character")
            << QStringLiteral("Mon 08:00 sequence a") + QChar(0x1b) + QStringLiteral("b.seq")
            << "line 7: the file's name holds a control character";
    }
    void badLine()
    {
        QFETCH(QString, line);
        QString error;
        QVERIFY(!ScheduleGrammar::ReadLine(line, 7, &error));
        QTEST(error, "error");
    }

    // A whole file: comments and blank lines skipped, the rules with their
    // own line numbers, each bad line reported with its number.
    void wholeFile()
    {
        // Mixes both line endings and leaves the last line without one. A carriage return left on
        // a name would be a control character in it.
        const ScheduleGrammar::Reading reading
            = ScheduleGrammar::Read(QStringLiteral("# the lobby\r\n"
                                                   "Mon-Fri 08:00-18:00 sequence lobby.seq\r\n"
                                                   "\r\n"
                                                   "   # indented comment\n"
                                                   "Mon-Fri 18:00 effect night.mur\n"
                                                   "Sat 10:00-16:00 sequence\n"
                                                   "Sat 10:00-16:00 sequence saturday.seq\n"
                                                   "Sun 9:99 effect x.mur"));
        QCOMPARE(reading.rules.size(), 3);
        QCOMPARE(reading.rules[0].line, 2);
        QCOMPARE(reading.rules[1].line, 5);
        QCOMPARE(reading.rules[2].line, 7);
        QCOMPARE(reading.rules[2].file, QStringLiteral("saturday.seq"));
        QCOMPARE(reading.errors.size(), 2);
        QCOMPARE(reading.errors[0].line, 6);
        QVERIFY(reading.errors[0].text.startsWith(
            QStringLiteral("line 6: the file's name is missing")));
        // The one digit of the hour is fine; 99 minutes are not. That this line is reported shows
        // that the text's last line is read without a line ending.
        QCOMPARE(reading.errors[1].line, 8);
        QVERIFY(reading.errors[1].text.startsWith(QStringLiteral("line 8: \"9:99\" is no time")));
    }
};

QTEST_GUILESS_MAIN(TestScheduleGrammar)
#include "tst_schedulegrammar.moc"
