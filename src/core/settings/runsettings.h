#pragma once

#include <QString>

// The [Run] keys of the per-user panomura.ini, read once at start: whether
// every run of this user is operate-only (operateOnly, off unless set).
// Nothing in the program writes them; they are changed by hand.
bool StoredOperateOnly(const QString &iniFile);
