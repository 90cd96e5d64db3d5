/*
 * Keeps window geometry in an INI file between runs. follow() registers a window, watches its
 * events and restores it once; from then on each Hide event leads through eventFilter() to save(),
 * and saveOpen() covers the followed windows still visible. Destroyed windows turn null in the
 * list and are passed over.
 */
#include "ui/toolkit/windowplaces.h"

#include "core/settings/screenfit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

QString GeometryKey(const QWidget *window)
{
    return window->objectName() + QStringLiteral("/geometry");
}

QString MaximizedKey(const QWidget *window)
{
    return window->objectName() + QStringLiteral("/maximized");
}

QList<QRect> AvailableScreens()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

} // namespace

QString WindowPlaces::defaultFileName()
{
    // This settings object serves only to work out the path.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("panomura"),
                     QStringLiteral("panomura"))
        .fileName();
}

WindowPlaces::WindowPlaces(QString fileName, QObject *parent)
    : QObject(parent), m_fileName(std::move(fileName))
{}

bool WindowPlaces::follow(QWidget *window)
{
    // The name is the key: a window without one would share its place.
    Q_ASSERT(!window->objectName().isEmpty());
    m_windows.append(window);
    window->installEventFilter(this);
    return restore(window);
}

bool WindowPlaces::restore(QWidget *window) const
{
    const QSettings settings(m_fileName, QSettings::IniFormat);
    // A missing key reads as a null rectangle. Without a fitting place the window is left alone,
    // and the maximised flag is not looked at.
    const std::optional<QRect> place
        = FitToScreens(settings.value(GeometryKey(window)).toRect(), AvailableScreens());
    if (!place)
        return false;
    window->setGeometry(*place);
    // Set after the geometry, so that leaving the maximised state returns the window to the place
    // just given.
    if (settings.value(MaximizedKey(window)).toBool())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}

void WindowPlaces::save(const QWidget *window) const
{
    // A full screen is a choice of the command line, not a place.
    if (window->isFullScreen())
        return;
    QSettings settings(m_fileName, QSettings::IniFormat);
    // For a maximised window this is the place it had before, not the whole screen. The values
    // reach the file at the latest when `settings` is destroyed.
    settings.setValue(GeometryKey(window), window->normalGeometry());
    settings.setValue(MaximizedKey(window), window->isMaximized());
}

void WindowPlaces::saveOpen() const
{
    for (const QPointer<QWidget> &window : m_windows) {
        if (window && window->isVisible())
            save(window);
    }
}

bool WindowPlaces::eventFilter(QObject *watched, QEvent *event)
{
    // A minimised window keeps the place it had before.
    if (event->type() == QEvent::Hide) {
        // follow() installs the filter on widgets only, which the cast relies on.
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isMinimized())
            save(window);
    }
    return QObject::eventFilter(watched, event);
}
