#pragma once

#include "core/line/portmap.h"
#include "serial/serialports.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QLabel;

// "Port Names": which device each of COM1..COM4 opens, chosen from the
// ports the system reports or typed as a path or a device server's
// tcp:// or rfc2217:// port (one named already is offered to every field),
// or "Simulated wall"; an empty field keeps the default device. OK writes
// the ports file and closes; a failed write, or a network line's name that
// does not read, is shown in the dialog, which stays open.
class PortsDialog : public QDialog
{
    Q_OBJECT
public:
    // `inUse` tells, for a COMn whose device this run takes from elsewhere
    // than the ports file, what it opens and why.
    PortsDialog(const QList<DetectedPort> &detected, const PortMap::Map &current,
                const QMap<int, QString> &inUse = {}, QWidget *parent = nullptr);

    QComboBox *field(int n) const { return m_fields.value(n - 1); }
    // "In use: ..." under a field whose device comes from elsewhere, or none.
    QLabel *inUseNote(int n) const { return m_inUse.value(n); }
    // What the fields say now: the device for each COMn that has one.
    PortMap::Map map() const;

    void accept() override;

signals:
    void saved(const PortMap::Map &map);

private:
    void showError(const QString &text);

    QList<QComboBox *> m_fields;
    QMap<int, QLabel *> m_inUse;
    QLabel *m_error = nullptr;
};
