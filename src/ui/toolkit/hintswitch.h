#pragma once

#include <QObject>
#include <QSet>

class QWidget;

// Turns the hints (tool tips) of whole windows off and on again, each
// window on its own.
class HintSwitch : public QObject
{
    Q_OBJECT
public:
    explicit HintSwitch(QObject *parent = nullptr);
    ~HintSwitch() override;

    void setHints(QWidget *window, bool on);
    bool hintsShown(const QWidget *window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSet<const QWidget *> m_silent;
};
