// The source tree keeps its layers: the core uses QtCore alone and includes
// nothing of the serial port, the windows, the remote control or the
// application; the serial layer nothing of the windows; no two folders
// include each other, directly or round a circle; each core folder
// includes only those below it in the order docs/ARCHITECTURE.md gives;
// and the windows, the remote control and the sequence build no splitter
// frames of their own.

#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// What each layer may include of the project, and which Qt modules.
struct LayerRule
{
    QStringList layers;
    QStringList qtModules;
};

const QMap<QString, LayerRule> &rules()
{
    static const QMap<QString, LayerRule> table{
        {"core", {{"core"}, {"QtCore"}}},
        {"serial", {{"core", "serial"}, {"QtCore", "QtSerialPort"}}},
        {"ui", {{"core", "serial", "ui"}, {"QtCore", "QtGui", "QtWidgets", "QtSerialPort"}}},
        {"remote", {{"core", "remote"}, {"QtCore"}}},
        {"server",
         {{"core", "remote", "server"}, {"QtCore", "QtNetwork", "QtHttpServer", "QtWebSockets"}}},
        // Not the server, nor the network: the program loads those when the
        // remote control is switched on.
        {"app",
         {{"core", "serial", "ui", "remote", "app"},
          {"QtCore", "QtGui", "QtWidgets", "QtSerialPort"}}},
    };
    return table;
}

// The headers that build splitter frames (the encoders and the splitter
// routines), and the folders that leave that to the command service, so
// that a command is the same bytes whoever asks for it. Reading frames
// back (the decoder) is no building.
const QStringList &frameBuilders()
{
    static const QStringList headers{"core/line/frames.h", "core/line/splitter.h"};
    return headers;
}
bool sendsThroughCommands(const QString &relative)
{
    for (const char *prefix : {"ui/", "remote/", "core/sequence/"}) {
        if (relative.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// The Qt module that ships a header such as <QWidget> or <QtGui/QColor>;
// empty when it is no Qt header.
QString qtModuleOf(const QString &header, const QString &qtHeaders)
{
    if (header.startsWith(QLatin1String("Qt")) && header.contains(QLatin1Char('/')))
        return header.section(QLatin1Char('/'), 0, 0);
    if (!header.startsWith(QLatin1Char('Q')))
        return {};
    static QHash<QString, QString> cache;
    if (const auto found = cache.constFind(header); found != cache.constEnd())
        return *found;
    QString module;
    for (const QString &candidate : QDir(qtHeaders).entryList({"Qt*"}, QDir::Dirs)) {
        if (QFile::exists(qtHeaders + QLatin1Char('/') + candidate + QLatin1Char('/') + header)) {
            module = candidate;
            break;
        }
    }
    cache.insert(header, module);
    return module;
}

// Hands `take` the path below `src` and the text of every source file in
// `src/under`; a file that cannot be read is a problem of its own.
void readSources(const QString &src, const QString &under, QStringList &problems,
                 const std::function<void(const QString &relative, const QString &text)> &take)
{
    QDirIterator it(under.isEmpty() ? src : src + QLatin1Char('/') + under, {"*.h", "*.cpp"},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(src).relativeFilePath(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            problems << relative + QStringLiteral(": cannot be read");
            continue;
        }
        take(relative, QString::fromUtf8(file.readAll()));
    }
}

// Everything in `src` that breaks the rules, one line each: includes across
// layers or of Qt modules a layer may not use, and circles of folders
// ("core/wall") that include each other.
QStringList layerProblems(const QString &src, const QString &qtHeaders)
{
    static const QRegularExpression include(
        QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"),
        QRegularExpression::MultilineOption);
    QStringList problems;
    QMap<QString, QSet<QString>> uses; // folder -> folders it includes
    readSources(src, QString(), problems, [&](const QString &relative, const QString &text) {
        const QString layer = relative.section(QLatin1Char('/'), 0, 0);
        const QString folder = QFileInfo(relative).path();
        const auto rule = rules().constFind(layer);
        if (rule == rules().constEnd())
            return;
        for (auto match = include.globalMatch(text); match.hasNext();) {
            const auto m = match.next();
            const QString header = m.captured(2);
            if (m.captured(1) == QLatin1String("\"")) {
                // Generated files (moc output) and headers beside the file
                // are not another folder.
                if (!QFile::exists(src + QLatin1Char('/') + header))
                    continue;
                const QString target = header.section(QLatin1Char('/'), 0, 0);
                if (!rule->layers.contains(target))
                    problems << QStringLiteral("%1: includes %2").arg(relative, header);
                if (frameBuilders().contains(header) && sendsThroughCommands(relative))
                    problems << QStringLiteral("%1: builds frames with %2").arg(relative, header);
                const QString targetFolder = QFileInfo(header).path();
                if (targetFolder != folder)
                    uses[folder].insert(targetFolder);
            } else if (!rule->qtModules.isEmpty()) {
                const QString module = qtModuleOf(header, qtHeaders);
                if (!module.isEmpty() && !rule->qtModules.contains(module))
                    problems
                        << QStringLiteral("%1: includes <%2> of %3").arg(relative, header, module);
            }
        }
    });

    // Circles: a depth-first walk that reports each back edge once, as the
    // path round the circle.
    QSet<QString> done;
    QStringList stack;
    std::function<void(const QString &)> visit = [&](const QString &folder) {
        stack << folder;
        for (const QString &next : uses.value(folder)) {
            if (const qsizetype at = stack.indexOf(next); at >= 0) {
                // Told from its first folder by name, whatever the walk's order.
                QStringList circle = stack.mid(at);
                const auto first = std::min_element(circle.begin(), circle.end());
                std::rotate(circle.begin(), first, circle.end());
                circle << circle.first();
                problems << QStringLiteral("circle: ") + circle.join(QStringLiteral(" -> "));
            } else if (!done.contains(next))
                visit(next);
        }
        stack.removeLast();
        done.insert(folder);
    };
    QStringList folders = uses.keys();
    folders.sort();
    for (const QString &folder : folders) {
        if (!done.contains(folder))
            visit(folder);
    }
    problems.sort();
    return problems;
}

// The core folders in their order from docs/ARCHITECTURE.md: the first
// code block after the heading "The core's order", one folder a line,
// each line's first word. Empty when the heading or the block is missing.
QStringList coreOrderFrom(const QString &markdown)
{
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    qsizetype at = 0;
    while (at < lines.size()
           && !(lines[at].startsWith(QLatin1Char('#'))
                && lines[at].contains(QStringLiteral("The core's order"))))
        ++at;
    while (at < lines.size() && !lines[at].startsWith(QStringLiteral("```")))
        ++at;
    QStringList order;
    for (++at; at < lines.size() && !lines[at].startsWith(QStringLiteral("```")); ++at) {
        const QString folder = lines[at].trimmed().section(QLatin1Char(' '), 0, 0);
        if (!folder.isEmpty())
            order << folder;
    }
    return order;
}

// Includes of one core folder by another that is not below it in `order`,
// and core folders that the order does not name, one line each.
QStringList coreOrderProblems(const QString &src, const QStringList &order)
{
    static const QRegularExpression include(
        QStringLiteral(R"(^\s*#\s*include\s*"(core/[^/"]+)/[^"]+")"),
        QRegularExpression::MultilineOption);
    QStringList problems;
    QSet<QString> unnamed;
    readSources(
        src, QStringLiteral("core"), problems, [&](const QString &relative, const QString &text) {
            const QString folder = relative.section(QLatin1Char('/'), 0, 1);
            if (!order.contains(folder)) {
                unnamed.insert(folder);
                return;
            }
            for (auto match = include.globalMatch(text); match.hasNext();) {
                const auto m = match.next();
                const QString target = m.captured(1);
                if (target == folder || !order.contains(target))
                    continue;
                if (order.indexOf(target) < order.indexOf(folder))
                    problems << QStringLiteral("%1: includes %2, which stands above %3 in "
                                               "the core's order")
                                    .arg(relative, m.captured(0).section(QLatin1Char('"'), 1, 1),
                                         folder);
            }
        });
    for (const QString &folder : unnamed)
        problems << folder + QStringLiteral(": not in the core's order");
    problems.sort();
    return problems;
}

QString qtHeaders()
{
    return QLibraryInfo::path(QLibraryInfo::HeadersPath);
}

bool plant(const QTemporaryDir &dir, const QString &file, const QByteArray &text)
{
    const QString path = dir.filePath(file);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

} // namespace

class TestLayers : public QObject
{
    Q_OBJECT
private slots:
    void theSourceTreeKeepsItsLayers();
    void plantedFaultsAreFound_data();
    void plantedFaultsAreFound();
    void theCoreKeepsItsOrder();
    void plantedFaultsAgainstTheOrderAreFound_data();
    void plantedFaultsAgainstTheOrderAreFound();
};

void TestLayers::theSourceTreeKeepsItsLayers()
{
    const QString src = QStringLiteral(PANOMURA_SOURCE_DIR "/src");
    QVERIFY(QFile::exists(src + QStringLiteral("/core/wall/wallmodel.h")));
    QVERIFY(QDir(qtHeaders() + QStringLiteral("/QtCore")).exists());
    const QStringList problems = layerProblems(src, qtHeaders());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestLayers::plantedFaultsAreFound_data()
{
    // Files of a small tree: path, then its text; and what must be reported.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("problems");
    const QStringList clean{
        "core/wall/model.h",  "#include <QObject>\n",
        "core/line/frames.h", "#include \"core/wall/model.h\"\n",
        "serial/port.h",      "#include \"core/line/frames.h\"\n#include <QSerialPort>\n",
        "ui/wall/view.h",     "#include \"core/wall/model.h\"\n#include <QWidget>\n",
        "app/main.cpp",       "#include \"ui/wall/view.h\"\n#include \"serial/port.h\"\n"};
    QTest::newRow("clean") << clean << QStringList{};
    QTest::newRow("the core includes a window")
        << clean + QStringList{"core/wall/editor.cpp", "#include \"ui/wall/view.h\"\n"}
        << QStringList{"circle: core/wall -> ui/wall -> core/wall",
                       "core/wall/editor.cpp: includes ui/wall/view.h"};
    QTest::newRow("the core includes the serial port")
        << clean + QStringList{"core/line/link.cpp", "  #  include \"serial/port.h\"\n"}
        << QStringList{"circle: core/line -> serial -> core/line",
                       "core/line/link.cpp: includes serial/port.h"};
    QTest::newRow("the serial layer includes a window")
        << clean + QStringList{"serial/lost.cpp", "#include \"ui/wall/view.h\"\n"}
        << QStringList{"serial/lost.cpp: includes ui/wall/view.h"};
    QTest::newRow("the core uses QtGui")
        << clean + QStringList{"core/wall/colour.h", "#include <QColor>\n"}
        << QStringList{"core/wall/colour.h: includes <QColor> of QtGui"};
    QTest::newRow("the core uses QtWidgets by path")
        << clean + QStringList{"core/wall/box.h", "#include <QtWidgets/QMessageBox>\n"}
        << QStringList{"core/wall/box.h: includes <QtWidgets/QMessageBox> of QtWidgets"};
    QTest::newRow("two core folders include each other")
        << clean + QStringList{"core/wall/editor.cpp", "#include \"core/line/frames.h\"\n"}
        << QStringList{"circle: core/line -> core/wall -> core/line"};
    QTest::newRow("the remote control uses a window")
        << clean + QStringList{"remote/server.cpp", "#include <QWidget>\n"}
        << QStringList{"remote/server.cpp: includes <QWidget> of QtWidgets"};
    QTest::newRow("the remote control includes the serial layer")
        << clean + QStringList{"remote/server.cpp", "#include \"serial/port.h\"\n"}
        << QStringList{"remote/server.cpp: includes serial/port.h"};
    QTest::newRow("the remote control's requests use the network")
        << clean + QStringList{"remote/request.cpp", "#include <QTcpSocket>\n"}
        << QStringList{"remote/request.cpp: includes <QTcpSocket> of QtNetwork"};
    QTest::newRow("the application includes the server")
        << clean
               + QStringList{"server/http.h", "#include <QTcpServer>\n", "app/start.cpp",
                             "#include \"server/http.h\"\n#include <QLocalSocket>\n"}
        << QStringList{"app/start.cpp: includes <QLocalSocket> of QtNetwork",
                       "app/start.cpp: includes server/http.h"};
    QTest::newRow("the core includes the remote control")
        << clean
               + QStringList{"remote/server.h", "#include \"core/wall/model.h\"\n",
                             "core/wall/state.cpp", "#include \"remote/server.h\"\n"}
        << QStringList{"circle: core/wall -> remote -> core/wall",
                       "core/wall/state.cpp: includes remote/server.h"};
    const QStringList line
        = clean + QStringList{"core/line/splitter.h",       "#include \"core/line/frames.h\"\n",
                              "core/line/decoder.h",        "#include \"core/line/frames.h\"\n",
                              "core/commands/commands.cpp", "#include \"core/line/splitter.h\"\n"};
    QTest::newRow("the command service calls the splitter routines") << line << QStringList{};
    QTest::newRow("a window encodes a frame")
        << line + QStringList{"ui/presets/panel.cpp", "#include \"core/line/frames.h\"\n"}
        << QStringList{"ui/presets/panel.cpp: builds frames with core/line/frames.h"};
    QTest::newRow("the remote control calls the splitter routines")
        << line + QStringList{"remote/control.cpp", "#include \"core/line/splitter.h\"\n"}
        << QStringList{"remote/control.cpp: builds frames with core/line/splitter.h"};
    QTest::newRow("the sequence player calls the splitter routines")
        << line + QStringList{"core/sequence/player.h", "#include \"core/line/splitter.h\"\n"}
        << QStringList{"core/sequence/player.h: builds frames with core/line/splitter.h"};
    QTest::newRow("the traffic window reads frames back")
        << line + QStringList{"ui/traffic/model.cpp", "#include \"core/line/decoder.h\"\n"}
        << QStringList{};
    QTest::newRow("a circle of three ui folders")
        << clean + QStringList{"ui/a/a.h", "#include \"ui/b/b.h\"\n",
                               "ui/b/b.h", "#include \"ui/c/c.h\"\n",
                               "ui/c/c.h", "#include \"ui/a/a.h\"\n"}
        << QStringList{"circle: ui/a -> ui/b -> ui/c -> ui/a"};
}

void TestLayers::plantedFaultsAreFound()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, problems);
    QTemporaryDir dir;
    for (qsizetype i = 0; i + 1 < files.size(); i += 2)
        QVERIFY(plant(dir, files[i], files[i + 1].toUtf8()));
    QCOMPARE(layerProblems(dir.path(), qtHeaders()), problems);
}

void TestLayers::theCoreKeepsItsOrder()
{
    QFile doc(QStringLiteral(PANOMURA_SOURCE_DIR "/docs/ARCHITECTURE.md"));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    const QStringList order = coreOrderFrom(QString::fromUtf8(doc.readAll()));
    QVERIFY(order.contains(QStringLiteral("core/wall")));
    QVERIFY(order.contains(QStringLiteral("core/common")));
    const QStringList problems
        = coreOrderProblems(QStringLiteral(PANOMURA_SOURCE_DIR "/src"), order);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestLayers::plantedFaultsAgainstTheOrderAreFound_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("problems");
    const QString doc = QStringLiteral("# Architecture\n\n## The core's order\n\nText.\n\n```\n"
                                       "core/line      frames\n"
                                       "core/wall      the model\n"
                                       "core/common\n```\n\n```\ncore/other\n```\n");
    const QStringList clean{"docs.md",
                            doc,
                            "core/common/a.h",
                            "#include <QString>\n",
                            "core/wall/model.h",
                            "#include \"core/common/a.h\"\n",
                            "core/line/frames.h",
                            "#include \"core/wall/model.h\"\n#include \"core/common/a.h\"\n"};
    QTest::newRow("clean") << clean << QStringList{};
    QTest::newRow("an arrow the wrong way")
        << clean + QStringList{"core/wall/editor.cpp", "#include \"core/line/frames.h\"\n"}
        << QStringList{"core/wall/editor.cpp: includes core/line/frames.h, which stands above "
                       "core/wall in the core's order"};
    QTest::newRow("the lowest folder includes the highest")
        << clean + QStringList{"core/common/b.cpp", "  #  include \"core/line/frames.h\"\n"}
        << QStringList{"core/common/b.cpp: includes core/line/frames.h, which stands above "
                       "core/common in the core's order"};
    QTest::newRow("a folder the order does not name")
        << clean + QStringList{"core/other/x.h", "#include \"core/common/a.h\"\n"}
        << QStringList{"core/other: not in the core's order"};
}

void TestLayers::plantedFaultsAgainstTheOrderAreFound()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, problems);
    QTemporaryDir dir;
    for (qsizetype i = 0; i + 1 < files.size(); i += 2)
        QVERIFY(plant(dir, files[i], files[i + 1].toUtf8()));
    QFile doc(dir.filePath(QStringLiteral("docs.md")));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    QCOMPARE(coreOrderProblems(dir.path(), coreOrderFrom(QString::fromUtf8(doc.readAll()))),
             problems);
}

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
