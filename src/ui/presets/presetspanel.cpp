/*
 * Builds the preset buttons from PresetTable and turns a click on one into a recall through
 * WallCommands. The place of an entry in the table decides its look: the first eight get a drawn
 * picture, the later ones a caption from the table. Each button takes its entry's recall value
 * along to recallOnAll. The store button sends no command; it only emits patchSaveRequested.
 */
#include "ui/presets/presetspanel.h"

#include "core/commands/wallcommands.h"
#include "core/presets/presettable.h"
#include "ui/presets/presetpictures.h"
#include "ui/wall/pictures.h"

#include <QGroupBox>
#include <QPushButton>

PresetsPanel::PresetsPanel(WallCommands &commands, QWidget *parent)
    : QWidget(parent), m_commands(commands)
{
    setObjectName(QStringLiteral("PresetsPanel"));
    setAccessibleName(QStringLiteral("Presets"));
    resize(200, 220);

    auto *group = new QGroupBox(QStringLiteral("Presets Run"), this);
    group->setObjectName(QStringLiteral("GroupBox4"));
    group->setAccessibleName(group->title());
    group->setGeometry(0, 0, 196, 176);

    // Buttons fill rows of four in table order: entry 5 is in column 1 of row 1, at x 54 and y 62.
    for (int i = 0; i < int(PresetTable.size()); ++i) {
        const PresetEntry &entry = PresetTable[std::size_t(i)];
        auto *button = new QPushButton(group);
        button->setObjectName(QString::fromLatin1(entry.control));
        const int column = i % 4;
        const int row = i / 4;
        // The limit must match the eight layouts of PresetPicture, which clamps its index and
        // would draw the last layout again for a ninth.
        if (i < 8) {
            button->setIcon(PresetPicture(i));
            button->setIconSize({34, 29});
            button->setToolTip(QStringLiteral("Click to send the preset"));
            // The sequence list names the preset the same way.
            button->setAccessibleName(QStringLiteral("Preset ")
                                      + Presets::PresetName(entry.recall));
            button->setGeometry(8 + column * 46, 20 + row * 42, 42, 37);
        } else {
            button->setText(QString::fromLatin1(entry.caption));
            button->setAccessibleName(button->text());
            button->setToolTip(QStringLiteral("Run the stored effect"));
            // Caption rows are lower and start at grid row 2, hence their own origin and the
            // subtraction: entry 13, in row 3, lands at y 138.
            button->setGeometry(8 + column * 46, 108 + (row - 2) * 30, 42, 26);
        }
        // The lambda captures this value by copy, as it runs long after the loop has ended.
        const quint8 recall = entry.recall;
        connect(button, &QPushButton::clicked, this, [this, recall] { recallOnAll(recall); });
    }

    auto *store = new QPushButton(this);
    store->setObjectName(QStringLiteral("BitBtn10"));
    store->setAccessibleName(QStringLiteral("Patch Save"));
    store->setToolTip(QStringLiteral("Save the configuration into splitter's memory banks"));
    store->setIcon(Pictures::instance().storeButton);
    store->setIconSize(Pictures::instance().storeButton.size());
    store->setGeometry(0, 184, 81, 25);
    connect(store, &QPushButton::clicked, this, &PresetsPanel::patchSaveRequested);
}

void PresetsPanel::recallOnAll(quint8 recall)
{
    m_commands.recallPreset(recall);
}
