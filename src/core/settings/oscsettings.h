#pragma once

#include "core/settings/allowednetworks.h"
#include "core/settings/remotesettings.h"

#include <QObject>
#include <QString>

#include <optional>

// Where OSC listens, kept in the per-user panomura.ini ("[Osc] listen=",
// "[Osc] allow="). Off while `listen` is empty; "[ADDRESS:]PORT" as the
// remote control's, on 127.0.0.1 unless an address is given. A listener off
// this computer needs the senders it takes in `allow`. The SetUp page
// shows it and `--osc` overrides it for one run.
class OscSettings : public QObject
{
    Q_OBJECT
public:
    explicit OscSettings(QString iniFile = RemoteSettings::defaultIniFile(),
                         QObject *parent = nullptr);

    bool enabled() const { return m_listen.has_value(); }
    // "ADDRESS:PORT", empty while off.
    QString listen() const { return m_listen ? m_listen->text() : QString(); }
    std::optional<ListenAddress> listenAddress() const { return m_listen; }
    // Empty switches it off. False, and nothing changes, when `text` is no
    // address.
    bool setListen(const QString &text);
    // For this run only (the command line).
    void setRunListen(const ListenAddress &address);

    // As written in the file, and read; nullopt and why when it does not read.
    QString allowText() const;
    std::optional<AllowedNetworks> allowed(QString *error = nullptr) const;
    // Why the listener may not listen where it is set to, or empty: an
    // address off this computer without the senders it may take.
    QString refusal() const;

    QString status() const { return m_status; }
    void setStatus(const QString &status);

signals:
    void listenChanged(const QString &listen);
    void statusChanged(const QString &status);

private:
    QString m_iniFile;
    std::optional<ListenAddress> m_listen;
    QString m_status = QStringLiteral("Off");
};
