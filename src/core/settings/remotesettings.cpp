/*
 * Holds the switch, listening address and access token of a remote control, backed by an ini file
 * and a token file. The constructor loads the switch and address into memory; their setters write
 * the ini file first and then signal a changed value. The limits, host names and directories are
 * not cached but looked up in the ini file at each call. The token is loaded from its file on
 * demand or generated, then kept in m_token.
 */
#include "core/settings/remotesettings.h"

#include "core/settings/setupfile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>

#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString EnabledKey = QStringLiteral("remote/enabled");
const QString ListenKey = QStringLiteral("remote/listen");

bool IsToken(const QString &text)
{
    // Accepts the form newToken writes: lowercase digits, exactly 32 of them.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    return hex.match(text).hasMatch();
}

} // namespace

QString ListenAddress::text() const
{
    // The brackets keep the colons of an IPv6 address apart from the port: "::1" with 8765 gives
    // "[::1]:8765", which ParseListen can read back.
    const QString shown = address.contains(QLatin1Char(':'))
                              ? QLatin1Char('[') + address + QLatin1Char(']')
                              : address;
    return shown + QLatin1Char(':') + QString::number(port);
}

std::optional<ListenAddress> ParseListen(const QString &text, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString t = text.trimmed();
    QString address = QStringLiteral("127.0.0.1");
    // Without a colon the whole text is the port and the loopback address stands.
    QString port = t;
    if (t.startsWith(QLatin1Char('['))) {
        // For "[::1]:8765" the "]:" is at 4, so the address is the 3 characters from 1, "::1", and
        // the port starts at 6.
        const qsizetype close = t.indexOf(QStringLiteral("]:"));
        if (close < 0)
            return fail(QStringLiteral("an IPv6 address is written [ADDRESS]:PORT"));
        address = t.mid(1, close - 1);
        port = t.mid(close + 2);
    } else if (const qsizetype colon = t.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        address = t.left(colon);
        port = t.mid(colon + 1);
        // The split is at the last colon, so one left in the address means IPv6 without brackets,
        // where the port could not be told from the address.
        if (address.contains(QLatin1Char(':')))
            return fail(QStringLiteral("an IPv6 address is written [ADDRESS]:PORT"));
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    // toUInt gives 0 for text that is no number, and 0 is a valid port, so the pattern has to
    // match too. Five digits can still exceed the range, as 70000 does, hence the second test.
    const uint number = port.toUInt();
    if (!digits.match(port).hasMatch() || number > 65535)
        return fail(QStringLiteral("%1: the port is a number from 0 to 65535").arg(t));
    static const QRegularExpression ipv4(QStringLiteral(
        R"(^((25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])\.){3}(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])$)"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]{2,45}$"));
    if (!ipv4.match(address).hasMatch()
        && !(address.contains(QLatin1Char(':')) && ipv6.match(address).hasMatch()))
        return fail(QStringLiteral("%1: the address is a numeric IPv4 or IPv6 address").arg(t));
    return ListenAddress{address, quint16(number)};
}

QString RemoteSettings::defaultIniFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("panomura"),
                     QStringLiteral("panomura"))
        .fileName();
}

QString RemoteSettings::defaultTokenFile()
{
    return SetupFile::Directory() + QStringLiteral("/remote-token");
}

RemoteSettings::RemoteSettings(QString iniFile, QString tokenFile, QObject *parent)
    : QObject(parent), m_iniFile(std::move(iniFile)), m_tokenFile(std::move(tokenFile))
{
    const QSettings settings(m_iniFile, QSettings::IniFormat);
    m_enabled = settings.value(EnabledKey, false).toBool();
    // A missing or malformed entry falls back to the loopback address and default port; the reason
    // is not reported.
    m_listen = ParseListen(settings.value(ListenKey).toString())
                   .value_or(ListenAddress{QStringLiteral("127.0.0.1"), DefaultPort});
}

void RemoteSettings::store(const QString &key, const QVariant &value) const
{
    // The change is written to the file at the latest when this object is destroyed at the end of
    // the function.
    QSettings settings(m_iniFile, QSettings::IniFormat);
    settings.setValue(key, value);
}

void RemoteSettings::setEnabled(bool on)
{
    // Stored before the comparison, because setRunListen may have switched the control on in
    // memory only; choosing "on" then must still reach the file.
    store(EnabledKey, on);
    if (on == m_enabled)
        return;
    m_enabled = on;
    emit enabledChanged(on);
}

bool RemoteSettings::setListen(const QString &text)
{
    const std::optional<ListenAddress> parsed = ParseListen(text);
    if (!parsed)
        return false;
    store(ListenKey, parsed->text());
    if (parsed->text() != m_listen.text()) {
        m_listen = *parsed;
        emit listenChanged(listen());
    }
    return true;
}

void RemoteSettings::setRunListen(const ListenAddress &address)
{
    // Both members are set before either signal, so a slot that reads them back sees the new
    // address and the switch together.
    m_listen = address;
    m_enabled = true;
    emit listenChanged(listen());
    emit enabledChanged(true);
}

QString RemoteSettings::readToken() const
{
    QFile file(m_tokenFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // 64 bytes are enough for the 32 digits and their line end, which trimmed() removes. Other
    // content counts as no token.
    const QString text = QString::fromLatin1(file.read(64)).trimmed();
    return IsToken(text) ? text : QString();
}

bool RemoteSettings::writeToken(const QString &token) const
{
    // Made readable by the user alone before a byte of it is written, then
    // put in place whole.
    QDir().mkpath(QFileInfo(m_tokenFile).path());
    // The temporary file lies in the same directory as its target, so rename() can replace the
    // token file in one step.
    const QByteArray temporary = QFile::encodeName(m_tokenFile + QStringLiteral(".new"));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray bytes = token.toLatin1() + '\n';
    // The mode given to open() applies only to a file it creates; a leftover ".new" keeps its old
    // mode until fchmod. A short write counts as failure, and fsync comes before the rename so
    // that the new name does not appear ahead of its data.
    const bool written = ::fchmod(fd, 0600) == 0
                         && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size()
                         && ::fsync(fd) == 0;
    // Closed whatever failed before, so that the descriptor is not leaked.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed
        || ::rename(temporary.constData(), QFile::encodeName(m_tokenFile).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

QString RemoteSettings::existingToken()
{
    // While no token is known, each call tries the file again; once one is found, memory answers.
    if (m_token.isEmpty()) {
        m_token = readToken();
        if (!m_token.isEmpty())
            // A file that others can read is the user's alone from now on.
            ::chmod(QFile::encodeName(m_tokenFile).constData(), 0600);
    }
    return m_token;
}

QString RemoteSettings::token()
{
    // existingToken fills m_token when it finds one, so a new token is made only when neither
    // memory nor the file holds any.
    if (existingToken().isEmpty())
        newToken();
    return m_token;
}

QString RemoteSettings::newToken()
{
    std::array<quint32, TokenBytes / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    QString token;
    // Padding each word to 8 digits keeps the length fixed: 0x1f becomes "0000001f", and four
    // words give the 32 digits IsToken demands.
    for (quint32 word : words)
        token += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    m_token = token;
    // Kept for this run even when the file cannot be written.
    writeToken(token);
    emit tokenChanged();
    return m_token;
}

int RemoteSettings::requestsPerSecond() const
{
    const QSettings settings(m_iniFile, QSettings::IniFormat);
    // 20 stands only when the key is absent. Zero, a negative number or text that is no number
    // ends up as 1.
    return std::max(1, settings.value(QStringLiteral("remote/requestsPerSecond"), 20).toInt());
}

int RemoteSettings::maxConnections() const
{
    const QSettings settings(m_iniFile, QSettings::IniFormat);
    return std::max(1, settings.value(QStringLiteral("remote/maxConnections"), 8).toInt());
}

bool RemoteSettings::tokenAlways() const
{
    const QSettings settings(m_iniFile, QSettings::IniFormat);
    return settings.value(QStringLiteral("remote/tokenAlways"), false).toBool();
}

QStringList RemoteSettings::hostNames() const
{
    const QSettings settings(m_iniFile, QSettings::IniFormat);
    // A single name in the file gives a list of one, a missing key an empty list.
    return settings.value(QStringLiteral("remote/hostNames")).toStringList();
}

QString RemoteSettings::effectsDirectory() const
{
    const QSettings settings(m_iniFile, QSettings::IniFormat);
    return settings.value(QStringLiteral("remote/effectsDirectory")).toString();
}

QString RemoteSettings::sequencesDirectory() const
{
    const QSettings settings(m_iniFile, QSettings::IniFormat);
    return settings.value(QStringLiteral("remote/sequencesDirectory")).toString();
}

void RemoteSettings::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged(status);
}
