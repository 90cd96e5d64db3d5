#pragma once

#include <QIcon>
#include <QStyle>

// The style's standard icon, made when it is first drawn: the lists of
// pages not shown at start cost no pictures then.
QIcon LazyStandardIcon(QStyle::StandardPixmap which);
