#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Where the remote control listens, from "[ADDRESS:]PORT": "8765",
// "127.0.0.1:8765", "0.0.0.0:8765", "[::1]:8765". Without an address it is
// 127.0.0.1. Port 0 takes a free port.
struct ListenAddress
{
    QString address;
    quint16 port = 0;
    QString text() const;
};
// The address, or nullopt and why in `error`.
std::optional<ListenAddress> ParseListen(const QString &text, QString *error = nullptr);

// The remote control's settings, kept per user apart from the six-line
// settings file (in the same panomura.ini as the windows' places) and its
// token in a file of its own, readable by the user alone. Off until
// switched on; the SetUp page shows them and `--remote` overrides them for
// one run. Setters store at once and announce only real changes.
class RemoteSettings : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 8765;
    static constexpr int TokenBytes = 16; // 128 bits

    // The per-user panomura.ini, and "remote-token" in the settings directory.
    static QString defaultIniFile();
    static QString defaultTokenFile();

    explicit RemoteSettings(QString iniFile = defaultIniFile(),
                            QString tokenFile = defaultTokenFile(), QObject *parent = nullptr);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    // "ADDRESS:PORT".
    QString listen() const { return m_listen.text(); }
    ListenAddress listenAddress() const { return m_listen; }
    // False, and nothing changes, when `text` is no address.
    bool setListen(const QString &text);
    // For this run only (the command line): on, at `address`; what is
    // stored stays unless the operator changes it.
    void setRunListen(const ListenAddress &address);

    // 32 hexadecimal digits, made and stored the first time it is asked for.
    QString token();
    // The token if one was made (this run or before), else empty: showing
    // it makes none, so a program whose remote control stays off writes no
    // secret.
    QString existingToken();
    // Makes a new one; the old one stops working at once.
    QString newToken();
    QString tokenFile() const { return m_tokenFile; }
    QString iniFile() const { return m_iniFile; }

    // Read from the file, for those who set them by hand.
    // Requests one client may make each second (and in one burst).
    int requestsPerSecond() const;
    // Connections open at once, from all clients.
    int maxConnections() const;
    // The token even from this computer, on a loopback address.
    bool tokenAlways() const;
    // Names besides the addresses listened on that a Host header may give
    // (for a tablet that reaches the computer by its name).
    QStringList hostNames() const;
    // Where the effects and sequences the calls name are; empty: the
    // default file's directory.
    QString effectsDirectory() const;
    QString sequencesDirectory() const;

    // What the server says of itself, for the SetUp page.
    QString status() const { return m_status; }
    void setStatus(const QString &status);

signals:
    void enabledChanged(bool on);
    void statusChanged(const QString &status);
    void listenChanged(const QString &listen);
    void tokenChanged();

private:
    QString readToken() const;
    bool writeToken(const QString &token) const;
    void store(const QString &key, const QVariant &value) const;

    QString m_iniFile;
    QString m_tokenFile;
    bool m_enabled = false;
    ListenAddress m_listen;
    QString m_token;
    QString m_status = QStringLiteral("Off");
};
