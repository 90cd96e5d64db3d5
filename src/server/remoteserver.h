#pragma once

#include "remote/remotelistener.h"

#include <QAbstractHttpServer>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWebSocketServer>

class ConnectionGate;
class QWebSocket;

// The HTTP and WebSocket API under /api/v1 and the web remote at /, while
// the settings have it on, at the address they name. Every request passes
// the gate first (Host, Origin, token, sizes, rates); the events go to
// every WebSocket client as the state changes.
class RemoteServer : public QAbstractHttpServer, public RemoteListener
{
    Q_OBJECT
public:
    RemoteServer(RemoteControl &control, RemoteSettings &settings, QObject *parent = nullptr);
    ~RemoteServer() override;

    bool isListening() const override;
    quint16 port() const override;
    QString error() const override { return m_error; }
    int eventClients() const override { return int(m_clients.size()); }
    void apply() override;
    void onListeningChanged(std::function<void()> changed) override;
    // How long a connection may take over its request head (normally
    // ConnectionGate::HeadDeadlineMs), from now on.
    void setHeadDeadline(int ms);

signals:
    // Started, stopped, or failed to start.
    void listeningChanged();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void stop();
    void start();
    void takeWebSocket(QTcpSocket *socket);
    void addEventClient();
    void sendState(QWebSocket *client, const QJsonObject &state) const;

    RemoteControl &m_control;
    RemoteSettings &m_settings;
    QPointer<ConnectionGate> m_gate;
    QWebSocketServer m_events;
    QList<QWebSocket *> m_clients;
    QString m_error;
    int m_headDeadlineMs;
};
