/*
 * Lays out three push buttons from a table, and each click hands one fixed layout to the splitter.
 * The page keeps only a reference to that splitter, which must therefore outlive it.
 */
#include "effectspage.h"

#include "link/splitter.h"

#include <QPushButton>

EffectsPage::EffectsPage(Splitter &splitter, QWidget *parent)
    : QWidget(parent), m_splitter(splitter)
{
    setObjectName(QStringLiteral("EffectsPage"));
    struct Fixed
    {
        const char *name;
        const char *caption;
        int y;
        void (EffectsPage::*handler)();
    };
    // Rows are 32 pixels apart and each button is 25 high, which leaves a gap of 7. The handler
    // pointer ties a caption to its layout.
    const Fixed buttons[] = {
        {"Button14", "3x3+1x1", 300, &EffectsPage::Button14Click},
        {"Button13", "3x3 HiRes", 332, &EffectsPage::Button13Click},
        {"Button15", "1x1+3x3", 364, &EffectsPage::Button15Click},
    };
    for (const Fixed &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setAccessibleName(button->text());
        button->setGeometry(528, b.y, 89, 25);
        connect(button, &QPushButton::clicked, this, b.handler);
    }
}

void EffectsPage::Button13Click()
{
    m_splitter.SendFixedLayout(FixedLayouts::HiRes3x3);
}

void EffectsPage::Button14Click()
{
    m_splitter.SendFixedLayout(FixedLayouts::Plus3x3_1x1);
}

void EffectsPage::Button15Click()
{
    m_splitter.SendFixedLayout(FixedLayouts::Plus1x1_3x3);
}
