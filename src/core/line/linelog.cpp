#include "core/line/linelog.h"

#include "core/line/decoder.h"

#include <limits>
#include <sys/resource.h>

namespace {

// RLIMIT_FSIZE, which may be changed while the program runs.
qint64 FileSizeLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || limit.rlim_cur > rlim_t(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return qint64(limit.rlim_cur);
}

} // namespace

LineLog::LineLog(Link &link, QObject *parent) : QObject(parent), m_link(link) {}

LineLog::~LineLog()
{
    // The link must outlive the log, as it is called here.
    m_link.removeWatcher(this);
}

bool LineLog::open(const QString &path, QString *error)
{
    if (m_file.isOpen())
        m_file.close();
    // Comes before the open, so a failed one leaves no watcher behind and a repeated one does not
    // register twice.
    m_link.removeWatcher(this);
    m_file.setFileName(path);
    // Unbuffered: each line reaches the system in the write that makes it.
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text
                    | QIODevice::Unbuffered)) {
        // Told of the writes only while there is a file to write to.
        m_link.addWatcher(this);
        return true;
    }
    if (error)
        *error = m_file.errorString();
    return false;
}

QString LineLog::timeText(const QDateTime &time)
{
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QString LineLog::lineText(const QDateTime &time, int port, qint32 baud, QByteArrayView bytes,
                          const QString &meaning)
{
    return timeText(time) + QLatin1Char('\t')
           + (port > 0 ? Link::deviceName(port) : QStringLiteral("-")) + QLatin1Char('\t')
           + (baud > 0 ? QString::number(baud) : QStringLiteral("-")) + QLatin1Char('\t')
           + LineDecoder::hex(bytes) + QLatin1Char('\t') + meaning;
}

void LineLog::writeSent(const LineWrite &write)
{
    if (!m_file.isOpen())
        return;
    const LineFrame frame = LineDecoder::decodeItem(write.bytes, write.content);
    writeLine(
        lineText(QDateTime::currentDateTime(), write.port, write.baud, write.bytes, frame.meaning));
}

void LineLog::note(const QString &meaning)
{
    if (m_file.isOpen())
        writeLine(lineText(QDateTime::currentDateTime(), 0, 0, {}, meaning));
}

void LineLog::writeLine(const QString &text)
{
    const QByteArray line = (text + QLatin1Char('\n')).toUtf8();
    const qint64 before = m_file.size();
    if (before > FileSizeLimit() - line.size()) {
        // Past the limit the write would be cut short (and, were SIGXFSZ not
        // ignored, end the program).
        m_file.close();
        emit sizeLimitReached();
        return;
    }
    const bool ok = m_file.write(line) == line.size();
    if (!ok && !m_failing)
        emit writeFailed(m_file.errorString());
    m_failing = !ok;
}
