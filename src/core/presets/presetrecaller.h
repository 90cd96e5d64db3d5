#pragma once

#include <QtGlobal>

// Makes every splitter recall a built-in preset or a memory bank: what a
// sequence's preset item needs of the wall. The command service is one.
class PresetRecaller
{
public:
    virtual ~PresetRecaller() = default;
    // Select all, recall `recall`, execute.
    virtual void recallPreset(quint8 recall) = 0;
};
