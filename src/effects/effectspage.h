#pragma once

#include <QWidget>

class Splitter;

// The "Effects" page.
class EffectsPage : public QWidget
{
    Q_OBJECT
public:
    EffectsPage(Splitter &splitter, QWidget *parent = nullptr);

    void Button13Click(); // "3x3 HiRes"
    void Button14Click(); // "3x3+1x1"
    void Button15Click(); // "1x1+3x3"

private:
    Splitter &m_splitter;
};
