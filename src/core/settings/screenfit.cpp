/*
 * Chooses the screen that shares the largest area with a saved rectangle, then shrinks and shifts
 * the rectangle onto it.
 */
#include "core/settings/screenfit.h"

#include <algorithm>

namespace {

qint64 Area(const QRect &r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

} // namespace

std::optional<QRect> FitToScreens(const QRect &saved, const QList<QRect> &screens)
{
    if (saved.isEmpty())
        return std::nullopt;
    const QRect *best = nullptr;
    qint64 bestArea = 0;
    for (const QRect &screen : screens) {
        const qint64 area = Area(saved & screen);
        // Strictly greater: on a tie the earlier screen stays chosen.
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    if (!best)
        return std::nullopt;
    QRect fit(saved.topLeft(), saved.size().boundedTo(best->size()));
    // right() is left + width - 1, hence the + 1. Shrinking first keeps the upper bound from
    // falling below the lower, which std::clamp requires.
    fit.moveLeft(std::clamp(fit.left(), best->left(), best->right() - fit.width() + 1));
    fit.moveTop(std::clamp(fit.top(), best->top(), best->bottom() - fit.height() + 1));
    return fit;
}
