/*
 * Defines the fixed table that ties each recall button to its number and its sequence text.
 */
#include "core/presets/presettable.h"

// Position is not the recall number: the third row recalls 1. Look a preset up by its `recall`
// field.
const std::array<PresetEntry, 16> PresetTable{{
    {"BitBtn2", "", 0, " PR0- 1x1"},
    {"BitBtn3", "", 7, " PR7- 2x2 Center"},
    {"BitBtn4", "", 1, " PR1- 2x2 Hi res"},
    {"BitBtn5", "", 5, " PR5- 4x3"},
    {"BitBtn6", "", 3, " PR3- 3x3 Roll"},
    {"BitBtn7", "", 6, " PR6- 3x3 + 3x1"},
    {"BitBtn8", "", 2, " PR2- 3x3 Color"},
    {"BitBtn9", "", 4, " PR4- 4x4"},
    {"Button1", "M1", 16, " PRa- M1"},
    {"Button3", "M2", 17, " PRb- M2"},
    {"Button4", "M3", 18, " PRc- M3"},
    {"Button5", "M4", 19, " PRd- M4"},
    {"Button6", "M5", 20, " PRe- M5"},
    {"Button7", "M6", 21, " PRf- M6"},
    {"Button8", "M7", 22, " PRg- M7"},
    {"Button9", "M8", 23, " PRh- M8"},
}};
