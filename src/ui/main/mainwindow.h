#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class Document;
class EffectFiles;
class LazyTabs;
class SetupKeeper;
class EditWallPage;
class EffectsPage;
class PresetsPanel;
class Link;
class MessageBoxes;
class QTabWidget;
class Sequence;
class SequencePage;
class SequencePlayer;
class SetUpPage;
class SourceDirectory;
class WallCommands;
class PatchSaveDialog;
class Preferences;
class Keypad;
class CubeController;
class LineOwner;
class WallModel;
class WindowPlaces;
class WorkspaceHistory;
class UndoActions;
class OperateOnly;
class OperateOnlyView;
class QLabel;
class QShortcut;

// The main window: a frame around the tabbed notebook of four pages. The
// "Edit Wall" page is made with the window; the others when they are first
// shown or asked for.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    // Every directory and file list of the pages moves `directory`, where
    // the names typed or picked in the window are taken.
    MainWindow(WallModel &model, Sequence &sequence, SequencePlayer &player, Link &link,
               WallCommands &commands, Document &document, Preferences &preferences,
               SourceDirectory &directory, MessageBoxes &boxes, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The size it opens at, and the least it can be made.
    static constexpr QSize DefaultSize{638, 430};

    // Where the window and the dialogs were last: the window goes back there
    // at start-up, and the places of those open are kept at the end.
    void setWindowPlaces(WindowPlaces *places) { m_places = places; }

    // The first creation steps: show the window, build the first device and
    // the output markers, reset the editor state. The start-up choices come
    // after them, from the settings.
    void startUp();
    // Who may be there when the program ends: the operator who closed the
    // window, or nobody (a termination signal, the end of the session).
    enum class Closing { FromWindow, Unattended };
    // The window closes: the settings are written, once, however many ways
    // the end arrives (the port is closed after the last changes went). A failed write is shown in
    // a box when closed from the window, and goes to stderr when unattended.
    void closeProgram(Closing closing = Closing::FromWindow);
    // Saving the work when the window closes goes through the effect files.
    void setEffectFiles(EffectFiles *files);
    // Undo and redo of the workspace; the title marks it while it differs
    // from its file, and closing the window then asks to save it.
    void setHistory(WorkspaceHistory *history);
    UndoActions *undoActions() const { return m_undoActions; }
    // An operate-only run (`lock` on; given after the history): the edit
    // controls of every page leave the window, the shortcuts that edit say
    // in the status that they are refused, the editor refuses every gesture,
    // and the title and the status say "Operate only".
    void setOperateOnly(OperateOnly &lock);
    // The status of an operate-only run beside the tabs: "Operate only",
    // or the last refusal; null in any other run.
    QLabel *operateOnlyStatus() const;

    QTabWidget *notebook() const { return m_notebook; }
    EditWallPage *editWallPage() const { return m_editWall; }
    // The pages made on demand: asking for one makes it.
    SequencePage *sequencePage() const;
    EffectsPage *effectsPage() const;
    SetUpPage *setUpPage() const;
    // Each page once it is made, or null before.
    SequencePage *madeSequencePage() const { return m_sequence; }
    EffectsPage *madeEffectsPage() const { return m_effects; }
    SetUpPage *madeSetUpPage() const { return m_setUp; }
    // Bring a page to the front, making it first if need be.
    void showSetUpPage();
    void showSequencePage();

    // The document's title, and " *" after it while the workspace differs
    // from its file.
    void updateTitle();

    // The patch save dialog, opened by BitBtn1 and BitBtn10; made by
    // `dialog` when first wanted.
    void setPatchDialog(std::function<PatchSaveDialog *()> dialog)
    {
        m_patchDialog = std::move(dialog);
    }
    void showPatchSave();

    // The display windows of the two makes, chosen by "Displays Type", each
    // made when first wanted.
    void setDisplayWindows(std::function<Keypad *()> keypad,
                           std::function<CubeController *()> cubes, LineOwner *line)
    {
        m_keypad = std::move(keypad);
        m_cubeController = std::move(cubes);
        m_lineOwner = line;
    }
    // "&Monitor Settings": the display window; the line stays as it leaves it.
    void openDisplayWindow();
    // BitBtn11 lends the line to the display window; the port that was open
    // before goes back to the splitters at 9600 baud when it closes.
    void lendLineToDisplayWindow();

signals:
    // The window was closed: the application ends.
    void closed();
    // The SetUp page's click on the chosen port while no port is open.
    void reopenPortRequested();
    // A page made on demand was just made, before it shows.
    void sequencePageMade(SequencePage *page);
    void effectsPageMade(EffectsPage *page);
    void setUpPageMade(SetUpPage *page);
    // "Line Traffic..." on the SetUp page, or Ctrl+T.
    void lineTrafficRequested();
    // "Simulated Wall..." on the SetUp page.
    void simulatedWallRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    // What the window has more than its default size goes to the workspace.
    void resizeEvent(QResizeEvent *event) override;

private:
    // Closing from the window with work not saved: save, discard or stay.
    bool mayClose();
    // Made in the directory the program started in, as if made with the
    // window, and leaving the source directory where it was.
    SequencePage *makeSequencePage();
    EffectsPage *makeEffectsPage();
    SetUpPage *makeSetUpPage();
    template <typename Make>
    auto madeAtStartDirectory(Make make);
    // Until the SetUp page is made, the source directory follows the
    // default directory as that page's list would.
    void followDefaultDirectory();
    // Under the operate-only lock: the page's edit controls go.
    void removeEditControls(QWidget *page);
    bool operateOnly() const;

    WallModel &m_model;
    Sequence &m_sequenceDocument;
    SequencePlayer &m_player;
    WallCommands &m_commands;
    MessageBoxes &m_boxes;
    EffectFiles *m_effectFiles = nullptr;
    WorkspaceHistory *m_history = nullptr;
    UndoActions *m_undoActions = nullptr;
    Link &m_link;
    Document &m_document;
    Preferences &m_preferences;
    SourceDirectory &m_directory;
    QTabWidget *m_notebook;
    LazyTabs *m_lazyPages;
    int m_sequenceTab = -1;
    int m_effectsTab = -1;
    int m_setUpTab = -1;
    // Where the program started, and where the default directory's list
    // stands until the SetUp page is made.
    QString m_startDirectory;
    QString m_defaultDirectory;
    bool m_followingDefault = true;
    EditWallPage *m_editWall;
    SequencePage *m_sequence = nullptr;
    EffectsPage *m_effects = nullptr;
    PresetsPanel *m_presets = nullptr;
    std::function<PatchSaveDialog *()> m_patchDialog;
    std::function<Keypad *()> m_keypad;
    std::function<CubeController *()> m_cubeController;
    LineOwner *m_lineOwner = nullptr;
    WindowPlaces *m_places = nullptr;
    SetUpPage *m_setUp = nullptr;
    std::unique_ptr<SetupKeeper> m_setupKeeper;
    QShortcut *m_saveShortcut = nullptr;
    OperateOnly *m_lock = nullptr;
    OperateOnlyView *m_operateOnlyView = nullptr;
    bool m_closed = false;
};
