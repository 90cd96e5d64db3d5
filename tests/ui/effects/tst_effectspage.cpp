/*
 * Works the effects page through its own controls, then checks where the result shows: the files
 * on disk, the wall model, the window title, the message boxes and the bytes recorded on the line.
 * Each test makes its own Program, prepares files with the helpers, and lets select() reread the
 * list before it picks one. A load runs from the chosen file into the model and from there to the
 * line, while a save runs from the model into a file. Answers to message boxes must be queued
 * before the click that asks, and a box without a queued answer is taken as agreed.
 */
#include "app/application.h"
#include "core/effects/effectfile.h"
#include "core/effects/effectfiles.h"
#include "core/files/nativenames.h"
#include "support/programfixture.h"
#include "support/showntitle.h"
#include "ui/effects/effectspage.h"
#include "ui/main/mainwindow.h"
#include "ui/toolkit/directorylistbox.h"
#include "ui/toolkit/filelistbox.h"
#include "ui/toolkit/filtercombobox.h"
#include "ui/wall/editwallpage.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Replaces what the file held before. False if it cannot be opened or if fewer bytes were accepted
// than given.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A missing or unreadable file gives the same empty array as an empty one, so callers compare a
// size or the contents to notice it.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds the contents of an effect file with n devices. Record i carries i in its properties, so a
// test can tell from wall(2).properties == 2 that the third record came in, and in its place. Just
// the first output is marked as used.
QByteArray records(int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        EffectRecord r;
        r.hzoom.fill(0x8000);
        r.vzoom.fill(0x8000);
        r.used[0] = true;
        r.properties = quint16(i);
        out += EncodeEffectRecord(r);
    }
    return out;
}

// The real main window, offscreen, on a recording line, started in a
// temporary directory of its own.
struct Program : ProgramFixture
{
    QTemporaryDir dir;
    // Runs as a member initialiser, after the directory above exists and before the constructor's
    // body starts the program, so the program starts with this directory as the current one.
    bool inDir = QDir::setCurrent(dir.path());

    Program() { start(true); }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    EffectsPage *page() const { return window()->effectsPage(); }
    FileListBox *files() const { return find<FileListBox>("FileListBox1"); }
    QString currentPage() const
    {
        QTabWidget *notebook = window()->notebook();
        return notebook->tabText(notebook->currentIndex());
    }
    void showEffects() const { window()->notebook()->setCurrentWidget(page()); }
    // Rereads first, because tests create files after the list was filled. A failed check here
    // leaves only this helper: the test is marked as failed but goes on.
    void select(const QString &name) const
    {
        files()->reread();
        QVERIFY(files()->selectFile(name));
    }
    // Selecting all makes the first key replace the old text. No Enter follows, so a field that
    // acts on Enter has not acted yet when this returns.
    void type(const char *field, const QString &text) const
    {
        QLineEdit *edit = find<QLineEdit>(field);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

// Made through the system's calls, so that the name's bytes are exactly
// these.
bool writeNative(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // The close stands first in the condition, so the descriptor is closed even after a failed or
    // short write. Success needs both the close and the full write.
    return ::close(fd) == 0 && written;
}

} // namespace

class TestEffectsPage : public QObject
{
    Q_OBJECT
private slots:
    void controlsOfTheGroup_data();
    void controlsOfTheGroup();
    void saveAs_data();
    void saveAs();
    void deleteAskedAndListBackToEffects();
    void runAndEdit_data();
    void runAndEdit();
    void failedLoadLeavesTheWall_data();
    void failedLoadLeavesTheWall();
    void diskButtonSavesTheFileSavedAs();
    void pathField();
    void imgbtn12SavesUnderTheCurrentName();
    void latin1NamedEffectIsEdited_data();
    void latin1NamedEffectIsEdited();
    void pipeInTheListIsNotOpened();
};

// The expected texts of the four buttons; an empty hint means that the button must have no
// tooltip.
void TestEffectsPage::controlsOfTheGroup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::newRow("Load") << "Load"
                          << "Edit"
                          << "Edit the selected file";
    QTest::newRow("FRun") << "FRun"
                          << "Run"
                          << "Run the selected file";
    QTest::newRow("saveas") << "saveas"
                            << "Save As"
                            << "Save the current effect with a new name";
    QTest::newRow("deleteefx") << "deleteefx"
                               << "Delete"
                               << "";
}

void TestEffectsPage::controlsOfTheGroup()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    Program p;
    // The temporary byte array lives to the end of the full expression, so the pointer stays valid
    // during the search.
    auto *b = p.find<QPushButton>(name.toLatin1().constData());
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    QCOMPARE(b->toolTip(), hint);
    // isVisibleTo() asks whether the button would show if the page did, so neither the window nor
    // this tab has to be on screen. The same call shows below that "Save" exists but is hidden.
    QVERIFY(b->isVisibleTo(p.page()));
    // The left half of the page is the file group's.
    QWidget *group = p.find<QWidget>("GroupBox5");
    QVERIFY(group->isAncestorOf(b));
    QVERIFY(group->geometry().right() <= 336);
    QVERIFY(!p.find<QPushButton>("Save")->isVisibleTo(p.page()));
    QCOMPARE(p.find<QLineEdit>("path")->text(), QStringLiteral("path"));
    QCOMPARE(p.find<QLineEdit>("Filename")->text(), QStringLiteral("*.mur"));
    QCOMPARE(p.files()->toolTip(), QStringLiteral("Click to select a file"));
    QCOMPARE(p.find<FilterComboBox>("FilterComboBox1")->count(), 2);
}

// The rows cover how a typed name becomes a file name. A typed SHOW or SHOW.TXT finds an existing
// SHOW.MUR and keeps its spelling; with nothing there, SHOW.TXT loses its extension and becomes
// SHOW.mur.
void TestEffectsPage::saveAs_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("answerOk");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("written"); // empty: nothing written
    QTest::newRow("SHOW onto SHOW.MUR, OK") << "SHOW.MUR"
                                            << "SHOW" << true << true << "SHOW.MUR";
    QTest::newRow("SHOW onto SHOW.MUR, Cancel") << "SHOW.MUR"
                                                << "SHOW" << false << true << "";
    QTest::newRow("SHOW.TXT, nothing there") << ""
                                             << "SHOW.TXT" << true << false << "SHOW.mur";
    QTest::newRow("SHOW.TXT onto SHOW.MUR") << "SHOW.MUR"
                                            << "SHOW.TXT" << true << true << "SHOW.MUR";
}

void TestEffectsPage::saveAs()
{
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(bool, answerOk);
    QFETCH(bool, asked);
    QFETCH(QString, written);
    Program p;
    const QByteArray old("the old effect");
    if (!existing.isEmpty())
        QVERIFY(writeFile(p.dir.filePath(existing), old));
    // Puts output 3 of the first device in use, which gives the saved record a mark to look for
    // below.
    p.objects.model.showOutput(p.objects.model.wall(0), 3);
    p.showEffects();
    p.type("Filename", typed);
    // Only a refusal is queued; the rows that accept rely on the answer the boxes give by default.
    if (!answerOk)
        p.boxes.answers << MessageBoxes::Answer::Cancel;
    p.click("saveas");

    // The question names the file that would be replaced.
    QCOMPARE(p.boxes.texts(),
             asked ? QStringList{existing + QStringLiteral(": file exists. Overwrite?")}
                   : QStringList{});
    if (asked)
        QCOMPARE(p.boxes.asked.first().buttons, MessageBoxes::Buttons::OkCancel);
    // In no row may the typed extension reach the disk.
    QVERIFY(!QFile::exists(p.path("SHOW.TXT")));
    // After a Cancel the old file must be untouched and the document must still have its first
    // name.
    if (written.isEmpty()) {
        QCOMPARE(fileBytes(p.dir.filePath(existing)), old);
        QCOMPARE(ShownTitle(p.app.mainWindow()), QStringLiteral("Korvan Panomura - untitled.mur"));
        return;
    }
    const QByteArray bytes = fileBytes(p.dir.filePath(written));
    QCOMPARE(bytes.size(), 168);
    // The flags of the outputs start at byte 128 with one byte each, so output 3 is byte 131 of
    // the 168.
    QCOMPARE(int(bytes[128 + 3]), 1);
    QCOMPARE(ShownTitle(p.app.mainWindow()), QStringLiteral("Korvan Panomura - ") + written);
    QCOMPARE(p.app.mainWindow()->accessibleDescription(),
             QStringLiteral("Effect file: ") + p.dir.filePath(written));
    // One file, listed.
    QCOMPARE(QDir(p.dir.path()).entryList(QDir::Files), QStringList{written});
    // One name in both lists also rules out a SHOW.mur written beside the SHOW.MUR it should have
    // replaced.
    QCOMPARE(p.files()->fileNames(), QStringList{written});
}

void TestEffectsPage::deleteAskedAndListBackToEffects()
{
    Program p;
    QVERIFY(writeFile(p.path("a.mur"), records(1)));
    QVERIFY(writeFile(p.path("notes.txt"), "x"));
    p.showEffects();
    auto *filter = p.find<FilterComboBox>("FilterComboBox1");
    filter->setCurrentIndex(1); // "All files"
    QCOMPARE(p.files()->fileNames(), (QStringList{"a.mur", "notes.txt"}));

    p.select(QStringLiteral("a.mur"));
    // The refusal is used up by the first click, so the second click further down gets the default
    // answer, which is Yes.
    p.boxes.answers << MessageBoxes::Answer::No;
    p.click("deleteefx");
    QCOMPARE(p.boxes.texts(), QStringList{"are you sure you want to delete the effect?"});
    QCOMPARE(p.boxes.asked.first().buttons, MessageBoxes::Buttons::YesNo);
    QVERIFY(QFile::exists(p.path("a.mur")));
    // Even after a No the list goes back to effects only: notes.txt is gone from it, the mask is
    // *.MUR again and the filter shows its first entry.
    QCOMPARE(p.files()->fileNames(), QStringList{"a.mur"});
    QCOMPARE(p.files()->mask(), QStringLiteral("*.MUR"));
    QCOMPARE(filter->currentIndex(), 0);

    p.select(QStringLiteral("a.mur"));
    p.click("deleteefx"); // Yes
    QVERIFY(!QFile::exists(p.path("a.mur")));
    QVERIFY(p.files()->fileNames().isEmpty());

    // Nothing selected: no question.
    p.boxes.asked.clear();
    p.click("deleteefx");
    QVERIFY(p.boxes.asked.isEmpty());
}

// The page column is the tab expected afterwards: "Run" stays on the effects, while "Edit" and a
// double click move on to the wall editor. An empty button name stands for the double click.
void TestEffectsPage::runAndEdit_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("page");
    QTest::newRow("Run") << "FRun"
                         << "Effects";
    QTest::newRow("Edit") << "Load"
                          << "Edit Wall";
    QTest::newRow("double click") << ""
                                  << "Edit Wall";
}

void TestEffectsPage::runAndEdit()
{
    QFETCH(QString, button);
    QFETCH(QString, page);
    Program p;
    QVERIFY(writeFile(p.path("two.mur"), records(2)));
    p.showEffects();

    // Nothing selected: nothing happens.
    if (!button.isEmpty()) {
        // Fills the list without choosing anything, so the click meets a file that is listed but
        // not selected.
        p.files()->reread();
        p.click(button.toLatin1().constData());
        QVERIFY(p.recording.writes.isEmpty());
        QCOMPARE(p.currentPage(), QStringLiteral("Effects"));
    }

    p.select(QStringLiteral("two.mur"));
    if (button.isEmpty()) {
        // The mouse events need the position of a list entry, so the window is shown and laid out
        // first. Entry 0 is two.mur, the one file in the directory.
        p.app.mainWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.app.mainWindow()));
        FileListBox *list = p.files();
        const QPoint at = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    } else {
        p.click(button.toLatin1().constData());
    }
    QCOMPARE(p.currentPage(), page);
    QCOMPARE(p.objects.model.count(), 2);
    // The second record was written with properties 1, so this shows that both records were read,
    // and in order.
    QCOMPARE(p.objects.model.wall(1).properties, quint16(1));
    QCOMPARE(p.objects.document.currentFileName, p.path("two.mur"));
    // The title names the file; the whole path is kept for a screen reader.
    QCOMPARE(ShownTitle(p.app.mainWindow()), QStringLiteral("Korvan Panomura - two.mur"));
    QCOMPARE(p.app.mainWindow()->windowFilePath(), p.path("two.mur"));
    QCOMPARE(p.app.mainWindow()->accessibleDescription(),
             QStringLiteral("Effect file: ") + p.path("two.mur"));
    // The two select frames of the load, then the full refresh: 171 bytes
    // per device and select all, execute.
    const QByteArray line = p.recording.all();
    QCOMPARE(line.left(6).toHex(' '), QByteArray("87 00 47 87 01 47"));
    // Two frames of 3 bytes, two devices of 171 and the closing 4 make 352 bytes; a frame sent
    // twice or left out changes the sum.
    QCOMPARE(line.size(), 6 + 2 * 171 + 4);
    QCOMPARE(line.right(4).toHex(' '), QByteArray("86 46 81 41"));
}

// The name also decides what takes the file's place: pipe.mur becomes a named pipe, dir.mur a
// directory, and gone.mur stays missing. The first two share one message, the missing file has its
// own.
void TestEffectsPage::failedLoadLeavesTheWall_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("page");
    QTest::newRow("Edit, file vanished") << "Load"
                                         << "gone.mur"
                                         << "file does not exist."
                                         << "Edit Wall";
    QTest::newRow("Run, file vanished") << "FRun"
                                        << "gone.mur"
                                        << "file does not exist."
                                        << "Effects";
    QTest::newRow("Run, a named pipe") << "FRun"
                                       << "pipe.mur"
                                       << "Invalid File Name"
                                       << "Effects";
    QTest::newRow("Edit, a directory in its place") << "Load"
                                                    << "dir.mur"
                                                    << "Invalid File Name"
                                                    << "Edit Wall";
}

// A load that fails sends nothing: the workspace is as it was, and so is
// the live wall. "Edit" still shows the editor, with the workspace kept.
void TestEffectsPage::failedLoadLeavesTheWall()
{
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, page);
    Program p;
    const QString path = p.dir.filePath(name);
    // A good file at first, so that the list shows it and it can be selected before it is swapped.
    QVERIFY(writeFile(path, records(2)));
    // Gives the workspace contents that the file does not have. The file holds two records as
    // well, so the count of 2 alone would not reveal a load; output 4 in use does, since the
    // records mark only their first output.
    p.objects.model.showOutput(p.objects.model.wall(0), 4);
    p.objects.model.setCurrentWall(*p.objects.model.createWall());
    p.showEffects();
    p.select(name);
    // Changed behind the list's back.
    QVERIFY(QFile::remove(path));
    if (name == QLatin1String("pipe.mur"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (name == QLatin1String("dir.mur"))
        QVERIFY(QDir(p.dir.path()).mkdir(name));
    // Drops what was sent so far, so the last comparison sees only what the click caused.
    p.recording.writes.clear();
    p.click(button.toLatin1().constData());
    QCOMPARE(p.boxes.texts(), QStringList{message});
    QCOMPARE(p.currentPage(), page);
    QCOMPARE(p.objects.document.currentFileName, QStringLiteral("untitled.mur"));
    QCOMPARE(p.objects.model.count(), 2);
    QVERIFY(p.objects.model.wall(0).output(4).inUse);
    QCOMPARE(p.recording.all().toHex(' '), QByteArray());
}

// "Save As" makes the saved file the document's: the disk button writes it
// again wherever the operator browsed since.
void TestEffectsPage::diskButtonSavesTheFileSavedAs()
{
    Program p;
    QDir top(p.dir.path());
    QVERIFY(top.mkdir(QStringLiteral("shows")) && top.mkdir(QStringLiteral("other")));
    p.showEffects();
    QVERIFY(p.find<DirectoryListBox>("DirectoryListBox1")->setDirectory(top.filePath("shows")));
    p.type("Filename", QStringLiteral("SHOW"));
    p.click("saveas");
    QCOMPARE(fileBytes(top.filePath("shows/SHOW.mur")).size(), 168);
    QCOMPARE(p.objects.document.currentFileName, top.filePath("shows/SHOW.mur"));

    // Another list browsed, then a second device and the disk button.
    QVERIFY(p.find<DirectoryListBox>("DirectoryListBox2")->setDirectory(top.filePath("other")));
    // The second device doubles the file from 168 to 336 bytes, which proves that the button wrote
    // it again.
    p.objects.model.createWall();
    p.window()->notebook()->setCurrentWidget(p.window()->editWallPage());
    p.click("imgbtn12");
    QVERIFY(p.boxes.asked.isEmpty());
    QCOMPARE(fileBytes(top.filePath("shows/SHOW.mur")).size(), 2 * 168);
    QVERIFY(QDir(top.filePath("other")).isEmpty());
}

void TestEffectsPage::pathField()
{
    Program p;
    QVERIFY(QDir(p.dir.path()).mkdir(QStringLiteral("shows")));
    QVERIFY(writeFile(p.path("shows/night.MUR"), records(1)));
    p.showEffects();
    auto *path = p.find<QLineEdit>("path");

    // Typed and left without Enter: nothing moves.
    p.type("path", p.path("shows"));
    // The program's own directory holds no effect, so the list stays empty until Enter takes it to
    // "shows".
    QVERIFY(p.files()->fileNames().isEmpty());
    QTest::keyClick(path, Qt::Key_Return);
    // The mask takes the extension in either case: night.MUR is listed with its own spelling.
    QCOMPARE(p.files()->fileNames(), QStringList{"night.MUR"});
    QCOMPARE(QDir(p.find<DirectoryListBox>("DirectoryListBox1")->directory()),
             QDir(p.path("shows")));
    // The directory shared with the rest of the program follows the page. It is compared as a
    // QDir, so a difference in how the path is written does not count.
    QCOMPARE(QDir(p.objects.sourceDirectory.path()), QDir(p.path("shows")));
    QCOMPARE(path->text(), p.find<DirectoryListBox>("DirectoryListBox1")->directory());

    // Back up with a relative name.
    p.type("path", QStringLiteral(".."));
    QTest::keyClick(path, Qt::Key_Enter);
    QCOMPARE(QDir(p.find<DirectoryListBox>("DirectoryListBox1")->directory()), QDir(p.dir.path()));
    QVERIFY(p.boxes.asked.isEmpty());

    // A name that leads nowhere brings an error box, and the list stays where it was.
    p.type("path", p.path("nowhere"));
    QTest::keyClick(path, Qt::Key_Return);
    QCOMPARE(p.boxes.texts(), QStringList{"directory does not exist."});
    QCOMPARE(p.boxes.asked.first().kind, MessageBoxes::Kind::Error);
    QCOMPARE(QDir(p.find<DirectoryListBox>("DirectoryListBox1")->directory()), QDir(p.dir.path()));
}

void TestEffectsPage::imgbtn12SavesUnderTheCurrentName()
{
    Program p;
    auto *save = p.find<QPushButton>("imgbtn12");
    QVERIFY(save);
    QCOMPARE(save->geometry(), QRect(536, 120, 81, 25));
    QCOMPARE(save->accessibleName(), QStringLiteral("Save"));
    QCOMPARE(save->toolTip(),
             QStringLiteral("Save configuration with current name into the computer's disk"
                            " (Ctrl+S)"));
    QVERIFY(!save->icon().isNull());

    // A monitor at (400, 300), saved while the view shows another part.
    p.app.mainWindow()->notebook()->setCurrentWidget(p.app.mainWindow()->editWallPage());
    Device &wall = p.objects.model.wall(0);
    p.objects.model.showOutput(wall, 9);
    p.objects.model.moveOutput(wall, 9, {400, 300});
    QScrollArea *view = p.find<QScrollArea>("ScrollBox1");
    // Scrolled to the far corner, so positions taken relative to the view instead of the wall
    // would be saved with other numbers than 400 and 300. The check on the scroll bar makes sure
    // that the view really moved.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QVERIFY(view->horizontalScrollBar()->value() > 0);
    QTest::mouseClick(save, Qt::LeftButton);

    const QByteArray bytes = fileBytes(p.path("untitled.mur"));
    QCOMPARE(bytes.size(), 168);
    // Left edges start at byte 64 and top edges at byte 96, two bytes for each output, so output 9
    // is at 82 and 114. The low byte comes first: 400 is 0x0190 and is stored as 90 01.
    QCOMPARE(bytes.mid(64 + 2 * 9, 2).toHex(), QByteArray("9001")); // 400
    QCOMPARE(bytes.mid(96 + 2 * 9, 2).toHex(), QByteArray("2c01")); // 300

    // Moved away before the load, so that 400 and 300 can come back only from the file.
    p.objects.model.moveOutput(wall, 9, {0, 0});
    QVERIFY(p.app.effectFiles()->load(QStringLiteral("untitled.mur")));
    QCOMPARE(p.objects.model.wall(0).output(9).left, 400);
    QCOMPARE(p.objects.model.wall(0).output(9).top, 300);
    QVERIFY(p.boxes.asked.isEmpty());
}

// An empty folder means the program's own directory. In the other row the bytes c9 and e9 are not
// valid UTF-8 where they stand, so each is shown as a replacement character; the 't' between them
// is plain text and ends the first escape.
void TestEffectsPage::latin1NamedEffectIsEdited_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::newRow("in the page's directory") << QByteArray();
    QTest::newRow("in a Latin-1 named directory") << QByteArray("\xc9t\xe9");
}

void TestEffectsPage::latin1NamedEffectIsEdited()
{
    QFETCH(QByteArray, folder);
    Program p;
    // Kept as raw bytes all the way, since a QString would not hold such names unchanged; the
    // directory is made by a system call for the same reason.
    QByteArray where = QFile::encodeName(p.dir.path());
    if (!folder.isEmpty()) {
        where += '/' + folder;
        QVERIFY(::mkdir(where.constData(), 0755) == 0);
    }
    QVERIFY(writeNative(where + "/caf\xe9.mur", records(3)));
    p.showEffects();
    DirectoryListBox *dirs = p.find<DirectoryListBox>("DirectoryListBox1");
    dirs->reread();
    if (!folder.isEmpty()) {
        // Entered from the directory list, as the operator does.
        const QList<QListWidgetItem *> found = dirs->findItems(
            QStringLiteral("*") + QString::fromUtf8("\uFFFDt\uFFFD"), Qt::MatchWildcard);
        QCOMPARE(found.size(), 1);
        dirs->setCurrentItem(found.first());
        QTest::keyClick(dirs, Qt::Key_Return);
        // The list shows replacement characters, yet the directory it reports must still lead back
        // to the exact bytes on disk.
        QCOMPARE(NativeName(dirs->directory()), where);
    }

    // The name is shown with a replacement character, and opens all the same.
    FileListBox *list = p.files();
    const QList<QListWidgetItem *> shown
        = list->findItems(QString::fromUtf8("caf\uFFFD.mur"), Qt::MatchExactly);
    QCOMPARE(shown.size(), 1);
    p.app.mainWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.app.mainWindow()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(shown.first()).center());
    QVERIFY(shown.first()->isSelected());
    p.click("Load");

    QCOMPARE(p.boxes.texts(), QStringList());
    QCOMPARE(p.currentPage(), QStringLiteral("Edit Wall"));
    QCOMPARE(p.objects.model.count(), 3);
    QCOMPARE(p.objects.model.wall(2).properties, quint16(2));
    // The document keeps the exact name too, so the original bytes can be recovered from it and
    // not just the text shown.
    QCOMPARE(NativeName(p.objects.document.currentFileName), where + "/caf\xe9.mur");
    // The three select frames of the load, then the full refresh.
    const QByteArray line = p.recording.all();
    QCOMPARE(line.left(9).toHex(' '), QByteArray("87 00 47 87 01 47 87 02 47"));
    // Three frames of 3 bytes, three devices of 171 and the closing 4: 526 bytes.
    QCOMPARE(line.size(), 9 + 3 * 171 + 4);
    QCOMPARE(line.right(4).toHex(' '), QByteArray("86 46 81 41"));
}

void TestEffectsPage::pipeInTheListIsNotOpened()
{
    Program p;
    const QByteArray pipe = QFile::encodeName(p.path("pipe.mur"));
    QVERIFY(::mkfifo(pipe.constData(), 0600) == 0);
    p.showEffects();
    p.select(QStringLiteral("pipe.mur"));
    // Opened for reading it would wait for a writer: the test would never end.
    p.click("Load");
    QCOMPARE(p.boxes.texts(), QStringList{"Invalid File Name"});
    // value(0) gives an empty entry when no box was shown, so the comparison fails instead of
    // reading past the list's end.
    QCOMPARE(p.boxes.asked.value(0).detail,
             p.path("pipe.mur")
                 + QStringLiteral(" is a named pipe (FIFO), not an effect or "
                                  "sequence file."));
    // Nobody holds it open for reading.
    const int writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
    // Opening a FIFO for writing without blocking fails with ENXIO as long as no one has it open
    // for reading. Had the page kept a reader, this call would succeed.
    QCOMPARE(writer, -1);
    QCOMPARE(errno, ENXIO);
    QCOMPARE(p.objects.document.currentFileName, QStringLiteral("untitled.mur"));
    // The one device from the start is still all there is.
    QCOMPARE(p.objects.model.count(), 1);
}

QTEST_MAIN(TestEffectsPage)
#include "tst_effectspage.moc"
