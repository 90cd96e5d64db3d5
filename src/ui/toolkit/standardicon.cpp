/*
 * Defers asking the style for a standard icon until something needs its picture or sizes.
 * LazyStandardIcon() hands QIcon an engine that knows only which icon is meant; the drawing and
 * size calls go through icon(), which fetches the real one once and keeps it.
 */
#include "ui/toolkit/standardicon.h"

#include <QApplication>
#include <QIconEngine>

namespace {

class StandardIconEngine : public QIconEngine
{
public:
    explicit StandardIconEngine(QStyle::StandardPixmap which) : m_which(which) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    // `size` is in device pixels already.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        // QIcon::pixmap wants the size before scaling: 32x32 at scale 2 is asked for as 16x16 with
        // ratio 2. A scale of zero is not divided by.
        return icon().pixmap(scale > 0 ? size / scale : size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Asked before anything is drawn; the styles always have these.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("StandardIconEngine"); }
    // The copy starts without the icon and fetches it again when needed.
    QIconEngine *clone() const override { return new StandardIconEngine(m_which); }

private:
    const QIcon &icon()
    {
        // A flag of its own, so that even an empty icon from the style is asked for only once.
        if (!m_made) {
            m_icon = QApplication::style()->standardIcon(m_which);
            m_made = true;
        }
        return m_icon;
    }

    QStyle::StandardPixmap m_which;
    QIcon m_icon;
    bool m_made = false;
};

} // namespace

QIcon LazyStandardIcon(QStyle::StandardPixmap which)
{
    return QIcon(new StandardIconEngine(which));
}
