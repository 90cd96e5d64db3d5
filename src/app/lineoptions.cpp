/*
 * Shows the line's traffic as text, either from a capture or as a log of the running program. For
 * a capture, DecodeIfAsked passes the name to DecodeFile, which opens it, and DecodeStream feeds
 * the bytes to a decoder and prints the resulting frames. For a log, LogFileOption fixes the path
 * and StartLog opens it and connects the messages for later trouble. A log that fails to open does
 * not stop the program: its reason is returned, so that ReportLogFailure can show it once there
 * are windows.
 */
#include "app/lineoptions.h"

#include "core/common/messageboxes.h"
#include "core/files/nativenames.h"
#include "core/line/decoder.h"
#include "core/line/linelog.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

namespace {

// Shared by the descriptions and the queries, since the parser finds an option by exactly this
// name.
const QString DecodeName = QStringLiteral("decode");
const QString LogName = QStringLiteral("log");

void Print(std::FILE *out, const LineFrame &f)
{
    // The offset is right-aligned in 8 columns and the hex padded on its right to 23. Longer hex
    // is not cut; it pushes the meaning further right.
    const QByteArray line = QStringLiteral("%1  %2  %3\n")
                                .arg(f.offset, 8)
                                .arg(LineDecoder::hex(f.bytes), -23)
                                .arg(f.meaning)
                                .toUtf8();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), out);
}

} // namespace

void DescribeLineOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(
        DecodeName,
        QStringLiteral("Print the frames of a capture of the line (\"-\" for standard input), one a"
                       " line: offset, bytes in hex and what they mean; then end."),
        QStringLiteral("FILE")));
    parser.addOption(QCommandLineOption(
        LogName,
        QStringLiteral("Append every write that goes to the line to FILE as it goes: time, port,"
                       " rate, bytes in hex and what they mean, separated by tabs."),
        QStringLiteral("FILE")));
}

bool DecodeStream(QIODevice &in, std::FILE *out)
{
    // One decoder serves all the pieces, so that a frame may begin in one read and end in the
    // next.
    LineDecoder decoder;
    // A capture of a whole show may be large: read and printed in pieces.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        // On an error the frames already printed stay, but finish() is not called for the rest.
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        // Reads wait for the pipe to say more; nothing is its end.
        if (n == 0)
            break;
        // Only the first n bytes are passed on: the buffer starts uninitialized and later holds
        // remains of earlier reads.
        for (const LineFrame &f : decoder.feed(QByteArrayView(buffer.constData(), n)))
            Print(out, f);
    }
    // The end of the input is known only now, so what the decoder still holds is asked for here.
    for (const LineFrame &f : decoder.finish())
        Print(out, f);
    std::fflush(out);
    return true;
}

int DecodeFile(const QString &path, std::FILE *out, std::FILE *err)
{
    QFile file;
    bool opened = false;
    if (path == QLatin1String("-")) {
        // A file really named "-" can still be reached as "./-".
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(path);
        // A directory opens, but has nothing to read.
        if (QFileInfo(path).isDir()) {
            std::fprintf(err, "panomura: --decode: %s: Is a directory\n", NativeName(path).constData());
            return 1;
        }
        opened = file.open(QIODevice::ReadOnly);
    }
    // The stream is read only after a good open. Either failure leaves its reason in the file's
    // errorString, so one message serves both.
    if (!opened || !DecodeStream(file, out)) {
        std::fprintf(err, "panomura: --decode: %s: %s\n", NativeName(path).constData(),
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}

bool IsDecodeAsked(const QCommandLineParser &parser)
{
    return parser.isSet(DecodeName);
}

std::optional<int> DecodeIfAsked(const QCommandLineParser &parser, std::FILE *out, std::FILE *err)
{
    // No value tells the caller to go on starting; a status, 0 included, ends the program.
    if (!IsDecodeAsked(parser))
        return std::nullopt;
    return DecodeFile(parser.value(DecodeName), out, err);
}

QString LogFileOption(const QCommandLineParser &parser)
{
    if (!parser.isSet(LogName) || parser.value(LogName).isEmpty())
        return {};
    // Made absolute now: reading the settings moves the current directory.
    return QFileInfo(parser.value(LogName)).absoluteFilePath();
}

QString StartLog(LineLog &log, const QString &path)
{
    if (path.isEmpty())
        return {};
    QString error;
    // The handlers below are connected only for a log that opened. They copy the path, because
    // they may run long after this function has returned.
    if (log.open(path, &error)) {
        // A show goes on when its log fills the disk; stderr says so, once.
        QObject::connect(&log, &LineLog::writeFailed, &log, [path](const QString &reason) {
            std::fprintf(stderr, "panomura: --log: %s: %s\n", NativeName(path).constData(),
                         qPrintable(reason));
        });
        QObject::connect(&log, &LineLog::sizeLimitReached, &log, [path] {
            std::fprintf(stderr,
                         "panomura: the log file %s has reached the size this process may"
                         " write; the log stops here.\n",
                         NativeName(path).constData());
        });
        return {};
    }
    const QString reason
        = QStringLiteral("%1: %2; the program runs without a log.").arg(path, error);
    std::fprintf(stderr, "panomura: --log: %s\n", NativeName(reason).constData());
    return reason;
}

void ReportLogFailure(MessageBoxes &boxes, const QString &reason)
{
    // An empty reason stands both for a log that opened and for none asked for.
    if (!reason.isEmpty())
        boxes.warning(QStringLiteral("Cannot open the log."), reason);
}
