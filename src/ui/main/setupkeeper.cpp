#include "ui/main/setupkeeper.h"

#include "core/common/messageboxes.h"
#include "core/settings/preferences.h"
#include "core/settings/preferencesfile.h"
#include "core/settings/setupfile.h"

#include <cstdio>

namespace {

// Boxes nobody answers: their text and detail go to stderr, and each is
// taken as its safe answer (the one Escape gives), as a box closed unread.
class StandardErrorBoxes : public MessageBoxes
{
public:
    Answer ask(Kind, const QString &text, Buttons buttons, const QString &detail) override
    {
        if (detail.isEmpty())
            std::fprintf(stderr, "panomura: %s\n", qPrintable(text));
        else
            std::fprintf(stderr, "panomura: %s: %s\n", qPrintable(text), qPrintable(detail));
        return safeAnswer(buttons);
    }
};

} // namespace

SetupKeeper::SetupKeeper(Preferences &preferences, MessageBoxes &boxes)
    : m_preferences(preferences), m_boxes(boxes)
{}

bool SetupKeeper::writeAtClose(FailureReport report)
{
    SetupFile::MakeDirectory();
    if (report == FailureReport::OnStandardError) {
        StandardErrorBoxes toStderr;
        return PreferencesFile::Write(m_preferences, toStderr, SetupFile::Path());
    }
    return PreferencesFile::Write(m_preferences, m_boxes, SetupFile::Path());
}
