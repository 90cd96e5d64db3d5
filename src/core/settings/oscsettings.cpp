/*
 * Holds the listening address in memory and the permitted senders in the ini file alone. The
 * address is read at construction, then replaced by setListen, which also stores it, or by
 * setRunListen, which does not. The sender list is read again at each call, so refusal judges the
 * current address against what the file says now.
 */
#include "core/settings/oscsettings.h"

#include <QSettings>

namespace {

const QString ListenKey = QStringLiteral("Osc/listen");
const QString AllowKey = QStringLiteral("Osc/allow");

} // namespace

OscSettings::OscSettings(QString iniFile, QObject *parent)
    : QObject(parent), m_iniFile(std::move(iniFile))
{
    const QSettings settings(m_iniFile, QSettings::IniFormat);
    const QString listen = settings.value(ListenKey).toString().trimmed();
    if (!listen.isEmpty())
        m_listen = ParseListen(listen);
}

bool OscSettings::setListen(const QString &text)
{
    std::optional<ListenAddress> parsed;
    if (!text.trimmed().isEmpty()) {
        parsed = ParseListen(text);
        // Returning here, before the store and the assignment, keeps both the file and the current
        // address as they were.
        if (!parsed)
            return false;
    }
    QSettings(m_iniFile, QSettings::IniFormat)
        .setValue(ListenKey, parsed ? parsed->text() : QString());
    // Taken before m_listen changes, so that the same address written differently, or off set
    // again, announces nothing.
    const QString before = listen();
    m_listen = parsed;
    if (listen() != before)
        emit listenChanged(listen());
    return true;
}

void OscSettings::setRunListen(const ListenAddress &address)
{
    m_listen = address;
    emit listenChanged(listen());
}

QString OscSettings::allowText() const
{
    // A list written by hand may be read as several values.
    const QVariant value = QSettings(m_iniFile, QSettings::IniFormat).value(AllowKey);
    return value.typeId() == QMetaType::QStringList
               ? value.toStringList().join(QStringLiteral(", "))
               : value.toString();
}

std::optional<AllowedNetworks> OscSettings::allowed(QString *error) const
{
    return AllowedNetworks::parse(allowText(), error);
}

QString OscSettings::refusal() const
{
    // Off or on a loopback address there is nothing to refuse, so a malformed list goes unreported
    // then.
    if (!m_listen || AllowedNetworks::isLoopback(m_listen->address))
        return {};
    QString error;
    const std::optional<AllowedNetworks> list = allowed(&error);
    if (!list)
        return QStringLiteral("[Osc] allow= does not read: %1").arg(error);
    if (list->isEmpty())
        return QStringLiteral("%1 is reached from other computers, and [Osc] allow= names none "
                              "that may send (such as allow=192.168.1.0/24)")
            .arg(m_listen->address);
    return {};
}

void OscSettings::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged(status);
}
