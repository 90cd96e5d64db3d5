/*
 * Drives a WallEditor through one pointer, key or screen-choice input at a time and checks its
 * verdict, the gesture left running, the bytes written to the recording line and the fate of one
 * screen. Scene lays out two screens and brings a named gesture about with real presses, so the
 * data tables can name a starting state as text. A test then drops what the setup wrote, applies
 * the input and compares the rest. Writes pile up in the backend until they are taken, so they
 * must be cleared between setup and check, and a refresh must be compared while the model still
 * holds the state that was sent.
 */
#include "core/wall/workspacestate.h"
#include "editorfixture.h"

// Which input acts when the mouse, the keyboard and the popups meet, and
// what it does to the workspace and the line: the inputs go in as the Edit
// Wall page forwards them.

Q_DECLARE_METATYPE(InputKind)
Q_DECLARE_METATYPE(InputControl)
Q_DECLARE_METATYPE(InputAction)
Q_DECLARE_METATYPE(PopupMenu)
Q_DECLARE_METATYPE(GestureKind)
Q_DECLARE_METATYPE(DropTarget)

namespace {

// What a single input may put on the line. The table carries it as an int, because this enum is
// not declared as a metatype like the ones above.
enum class Sent { Nothing, SelectFirst, Refresh };

// OnA lies (6, 2) inside screen A and OnB (5, 5) inside screen B. Those offsets matter, because a
// dragged screen keeps the point where it was grabbed. Empty is clear of both corners and of the
// parking place at (700, 550), and Outside goes with DropTarget::Elsewhere in the rows. Moving a
// screen in Scene means moving these too.
constexpr QPoint OnA{70, 50};
constexpr QPoint OnB{165, 125};
constexpr QPoint Empty{400, 300};
constexpr QPoint Outside{900, 700};

// Device 001 with screen A (output 0) at (64, 48), selected, and screen B
// (output 1) at (160, 120); the other monitors parked out of the way.
struct Scene : Editor
{
    // Bound after the Editor base is built, whose constructor creates the first device, so output
    // 0 and output 1 of wall(0) already exist here.
    Monitor &a;
    Monitor &b;

    Scene() : a(wall(0).output(0)), b(wall(0).output(1))
    {
        // Has to come before the two place() calls: it moves the sixteen outputs of each device, A
        // and B included, and would undo their positions.
        park();
        place(wall(0), 0, {64, 48});
        place(wall(0), 1, {160, 120});
        // The arrow key rows depend on this selection: a nudge moves the selected screen, and the
        // table expects that to be A.
        model.selectMonitor(a);
    }

    // Builds the input from plain ints because the test tables store buttons as ints. `button` is
    // the one that changed, `buttons` are those held once the input has happened, so a press of a
    // single button passes the same value twice and the last release passes Qt::NoButton.
    static PointerInput input(InputControl control, int button, int buttons, QPoint at,
                              DropTarget target = DropTarget::Workspace,
                              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        PointerInput in;
        in.control = control;
        in.button = Qt::MouseButton(button);
        in.buttons = Qt::MouseButtons(buttons);
        in.modifiers = modifiers;
        in.pos = at;
        // On the workspace the control's own coordinates are the workspace position. The other
        // controls get a fixed point, so a test can't vary where on such a control the press
        // landed.
        in.onControl = control == InputControl::Workspace ? at : QPoint(2, 2);
        in.index = 0;
        in.target = target;
        return in;
    }

    // The gesture the row starts from, brought about by the inputs that
    // start it.
    void start(const QString &gesture)
    {
        using C = InputControl;
        // Passes `button` as the only button held, which is what an ordinary first press looks
        // like. With a second button held an idle editor ignores the press, and no gesture would
        // start.
        const auto pressAt = [this](C control, int button, QPoint at,
                                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            editor.press(input(control, button, button, at, DropTarget::Workspace, modifiers));
        };
        // The branches compare the exact text of the "gesture" column. A misspelt name falls
        // through to the last branch, where the comparison with "idle" fails the test. QCOMPARE
        // returns only from this function, so the caller still runs on.
        if (gesture == QLatin1String("right held on a screen"))
            pressAt(C::Workspace, Qt::RightButton, OnA);
        else if (gesture == QLatin1String("right held on the workspace"))
            pressAt(C::Workspace, Qt::RightButton, Empty);
        else if (gesture == QLatin1String("screen drag"))
            pressAt(C::Workspace, Qt::LeftButton, OnA);
        else if (gesture == QLatin1String("group drag"))
            pressAt(C::Workspace, Qt::LeftButton, OnB, Qt::ControlModifier);
        else if (gesture == QLatin1String("block"))
            pressAt(C::GetWall, Qt::LeftButton, {});
        else if (gesture == QLatin1String("new screen"))
            pressAt(C::GetMonitor, Qt::LeftButton, {});
        else if (gesture == QLatin1String("workspace rectangle"))
            pressAt(C::Workspace, Qt::LeftButton, Empty);
        else if (gesture == QLatin1String("screen rectangle")) {
            // The mode must be set before the press: the same left press on A starts a plain
            // screen drag otherwise, as the "screen drag" branch shows.
            editor.setCursorMode(CursorMode::Geom);
            pressAt(C::Workspace, Qt::LeftButton, OnA);
        } else
            QCOMPARE(gesture, QStringLiteral("idle"));
    }

    // The input as its control hands it over; a key is a step right, a
    // screen reader chooses B.
    Verdict apply(InputKind kind, const PointerInput &in)
    {
        // Pointer inputs return their own verdict. The key and the screen choice call functions
        // whose result is not used, so their verdict is asked for separately.
        switch (kind) {
        case InputKind::Press:
            return editor.press(in);
        case InputKind::Move:
            return editor.move(in);
        case InputKind::Release:
            return editor.release(in);
        case InputKind::Key: {
            // Asked before the nudge, so the answer belongs to the state the key met and not to
            // the one it left behind.
            const Verdict verdict = editor.verdict(kind, in);
            // Called even when the verdict is Ignore. That way the "a key waits" rows show that
            // the nudge itself does nothing during a gesture, and not merely that the verdict says
            // so.
            editor.nudgeSelection({1, 0});
            return verdict;
        }
        case InputKind::ScreenChoice: {
            const Verdict verdict = editor.verdict(kind, in);
            // As with the key, called whatever the verdict, so a choice made during a drag has to
            // leave the workspace alone by itself.
            editor.chooseScreen(b);
            return verdict;
        }
        }
        // Reached only by a kind outside the five cases above.
        return {};
    }

    // Compares the complete output since the last takeWrites(), so an extra frame fails as much as
    // a missing one. It also empties the record, and a second call sees only what came later. Both
    // sides are turned into hex text to make a failure readable.
    void checkSent(Sent sent)
    {
        const QByteArrayList written = takeWrites();
        switch (sent) {
        case Sent::Nothing:
            QCOMPARE(hex(written), QString());
            break;
        case Sent::SelectFirst:
            QCOMPARE(hex(written), hex(frames({"870047"})));
            break;
        case Sent::Refresh:
            // The expected bytes are made from the model as it stands now, on a separate line.
            // Call this before anything else changes the model, or the expectation no longer
            // describes what was sent.
            QCOMPARE(hex(written), hex(refreshOf(model)));
            break;
        }
    }
};

} // namespace

// The first two tests run once per row of their _data function, with a fresh Scene each time, so
// no gesture or selection carries over between rows.
class TestArbitration : public QObject
{
    Q_OBJECT
private slots:
    void inputDuringGesture_data();
    void inputDuringGesture();
    void lostReleaseIsRejoined_data();
    void lostReleaseIsRejoined();
    void popupPreparesItsScreen();
};

// A row reads in three lines: the starting gesture with the input, the position and drop target,
// then the outcome. Inputs without a meaningful position pass QPoint(). The order of the streamed
// values must match the addColumn calls, since QTest matches them by position and type.
void TestArbitration::inputDuringGesture_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<InputKind>("kind");
    QTest::addColumn<InputControl>("control");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("buttons"); // held after the input
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<DropTarget>("target");
    QTest::addColumn<InputAction>("action");
    QTest::addColumn<PopupMenu>("popup");
    QTest::addColumn<GestureKind>("after");
    // A Sent value cast to int, and cast back before checkSent().
    QTest::addColumn<int>("sent");
    QTest::addColumn<QPoint>("aAt"); // screen A afterwards
    QTest::addColumn<bool>("aInUse");

    using K = InputKind;
    using C = InputControl;
    using A = InputAction;
    using P = PopupMenu;
    using G = GestureKind;
    // Held as int to match the type of the "button" and "buttons" columns.
    const int none = Qt::NoButton;
    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    const int both = Qt::LeftButton | Qt::RightButton;
    const auto W = DropTarget::Workspace;
    const auto E = DropTarget::Elsewhere;
    const int nothing = int(Sent::Nothing);
    const int select = int(Sent::SelectFirst);
    const int refresh = int(Sent::Refresh);
    // Where Scene puts A. A row that expects `home` says that the input did not move it.
    const QPoint home(64, 48);

    // clang-format off
    QTest::newRow("idle: left press on a screen starts its drag")
        << "idle" << K::Press << C::Workspace << left << left << OnA << W
        << A::Press << P::None << G::Monitor << nothing << home << true;
    QTest::newRow("idle: left press on the workspace starts a rectangle")
        << "idle" << K::Press << C::Workspace << left << left << Empty << W
        << A::Press << P::None << G::WorkspaceRectangle << nothing << home << true;
    QTest::newRow("idle: right press on a screen starts nothing")
        << "idle" << K::Press << C::Workspace << right << right << OnA << W
        << A::Press << P::None << G::None << nothing << home << true;
    // Left goes down while right is already held, so `buttons` is both. Only the held set
    // separates this row from the first one, which starts a drag.
    QTest::newRow("idle: a press with another button held is not its own")
        << "idle" << K::Press << C::Workspace << left << both << OnA << W
        << A::Ignore << P::None << G::None << nothing << home << true;
    // The left button is held here, yet no gesture was started by a press, so there is nothing for
    // the move to follow.
    QTest::newRow("idle: a move is nobody's")
        << "idle" << K::Move << C::Workspace << none << left << QPoint(100, 70) << W
        << A::Ignore << P::None << G::None << nothing << home << true;
    QTest::newRow("idle: a release without its press")
        << "idle" << K::Release << C::Workspace << left << none << OnA << W
        << A::Ignore << P::None << G::None << nothing << home << true;
    // One step right takes A from (64, 48) to (65, 48), and the new layout goes out at once.
    QTest::newRow("idle: an arrow key moves the selection")
        << "idle" << K::Key << C::Workspace << none << none << QPoint() << W
        << A::Act << P::None << G::None << refresh << QPoint(65, 48) << true;
    // B is on the device that is already current, so choosing it writes nothing.
    QTest::newRow("idle: a screen reader chooses")
        << "idle" << K::ScreenChoice << C::Workspace << none << none << QPoint() << W
        << A::Act << P::None << G::None << nothing << home << true;
    // The panel needs no earlier press: the release alone opens the popup while the editor is
    // idle.
    QTest::newRow("idle: right release on a device panel opens its popup")
        << "idle" << K::Release << C::DevicePanel << right << none << QPoint() << W
        << A::Act << P::Device << G::None << nothing << home << true;
    QTest::newRow("idle: a left click on the colour chooses it")
        << "idle" << K::Press << C::ColourShape << left << left << QPoint() << W
        << A::Act << P::None << G::None << nothing << home << true;
    QTest::newRow("idle: a right click on the colour does not")
        << "idle" << K::Press << C::ColourShape << right << right << QPoint() << W
        << A::Ignore << P::None << G::None << nothing << home << true;
    // The only press in this table that writes to the line: the select frame goes out at the
    // press, and the layout follows at the release.
    QTest::newRow("idle: left press on GetMonitor takes a screen")
        << "idle" << K::Press << C::GetMonitor << left << left << QPoint() << W
        << A::Press << P::None << G::NewScreen << select << home << true;

    // A held right press is not a gesture, so gesture() reads None before and after. The release
    // still answers End, because the editor remembers the press until then.
    QTest::newRow("right held on a screen: its release opens the screen's popup")
        << "right held on a screen" << K::Release << C::Workspace << right << none << OnA << W
        << A::End << P::Monitor << G::None << nothing << home << true;
    // The press is over either way, but the popup opens only when no button is left down.
    QTest::newRow("right held on a screen: released with the left held, no popup")
        << "right held on a screen" << K::Release << C::Workspace << right << left << OnA << W
        << A::End << P::None << G::None << nothing << home << true;
    QTest::newRow("right held on a screen: a left release is not its")
        << "right held on a screen" << K::Release << C::Workspace << left << none << OnA << W
        << A::Ignore << P::None << G::None << nothing << home << true;
    // Since the held right button counts as no gesture, the key is not made to wait.
    QTest::newRow("right held on a screen: a key still acts")
        << "right held on a screen" << K::Key << C::Workspace << none << right << QPoint() << W
        << A::Act << P::None << G::None << refresh << QPoint(65, 48) << true;
    QTest::newRow("right held on the workspace: its release opens the workspace popup")
        << "right held on the workspace" << K::Release << C::Workspace << right << none << Empty
        << W << A::End << P::Workspace << G::None << nothing << home << true;

    // A was grabbed (6, 2) from its corner, so the pointer at (100, 70) puts the corner at (94,
    // 68). Nothing is written while the drag lasts.
    QTest::newRow("screen drag: a move follows")
        << "screen drag" << K::Move << C::Workspace << none << left << QPoint(100, 70) << W
        << A::Follow << P::None << G::Monitor << nothing << QPoint(94, 68) << true;
    // Both buttons are held, so the drag's own left button is still down and the drag simply goes
    // on. Compare the rejoin row below, where the pressed button is the only one.
    QTest::newRow("screen drag: a right press belongs to it")
        << "screen drag" << K::Press << C::Workspace << right << both << OnB << W
        << A::Ignore << P::None << G::Monitor << nothing << home << true;
    QTest::newRow("screen drag: so does the right release")
        << "screen drag" << K::Release << C::Workspace << right << left << OnB << W
        << A::Ignore << P::None << G::Monitor << nothing << home << true;
    QTest::newRow("screen drag: a key waits")
        << "screen drag" << K::Key << C::Workspace << none << left << QPoint() << W
        << A::Ignore << P::None << G::Monitor << nothing << home << true;
    QTest::newRow("screen drag: a screen reader waits")
        << "screen drag" << K::ScreenChoice << C::Workspace << none << left << QPoint() << W
        << A::Ignore << P::None << G::Monitor << nothing << home << true;
    QTest::newRow("screen drag: a device panel's popup waits")
        << "screen drag" << K::Release << C::DevicePanel << right << left << QPoint() << W
        << A::Ignore << P::None << G::Monitor << nothing << home << true;
    // The held buttons are the same as in the rejoin row, but a press on the colour is ignored and
    // does not take the drag over.
    QTest::newRow("screen drag: the colour waits")
        << "screen drag" << K::Press << C::ColourShape << left << left << QPoint() << W
        << A::Ignore << P::None << G::Monitor << nothing << home << true;
    QTest::newRow("screen drag: released over the workspace")
        << "screen drag" << K::Release << C::Workspace << left << none << OnA << W
        << A::End << P::None << G::None << refresh << home << true;
    // No move came before the release, so A keeps its position; the drop outside the workspace
    // takes it out of use.
    QTest::newRow("screen drag: released elsewhere")
        << "screen drag" << K::Release << C::Workspace << left << none << Outside << E
        << A::End << P::None << G::None << refresh << home << false;
    // A second left press during a left drag can only mean that the first release was never seen.
    // The drag is kept and waits for the next release.
    QTest::newRow("screen drag: a left press alone rejoins it")
        << "screen drag" << K::Press << C::Workspace << left << left << OnB << W
        << A::Rejoin << P::None << G::Monitor << nothing << home << true;

    // Unlike the single screen drag, the monitors themselves stay put until the drop, so A is
    // still at home.
    QTest::newRow("group drag: a move moves outlines only")
        << "group drag" << K::Move << C::Workspace << none << left << QPoint(200, 150) << W
        << A::Follow << P::None << G::Group << nothing << home << true;
    QTest::newRow("group drag: a right release belongs to it")
        << "group drag" << K::Release << C::Workspace << right << left << OnB << W
        << A::Ignore << P::None << G::Group << nothing << home << true;
    // Released on the point where it was pressed, so the group has travelled no distance and A
    // stays at home, though the layout is still sent.
    QTest::newRow("group drag: released over the workspace")
        << "group drag" << K::Release << C::Workspace << left << none << OnB << W
        << A::End << P::None << G::None << refresh << home << true;

    QTest::newRow("block: a key waits")
        << "block" << K::Key << C::Workspace << none << left << QPoint() << W
        << A::Ignore << P::None << G::Block << nothing << home << true;
    QTest::newRow("block: released over the workspace")
        << "block" << K::Release << C::GetWall << left << none << Empty << W
        << A::End << P::None << G::None << refresh << home << true;
    QTest::newRow("new screen: released elsewhere")
        << "new screen" << K::Release << C::GetMonitor << left << none << Outside << E
        << A::End << P::None << G::None << refresh << home << true;
    // The rejoining press need not land on the control where the gesture began.
    QTest::newRow("new screen: a press on GetWall alone rejoins it")
        << "new screen" << K::Press << C::GetWall << left << left << QPoint() << W
        << A::Rejoin << P::None << G::NewScreen << nothing << home << true;

    QTest::newRow("workspace rectangle: a move follows")
        << "workspace rectangle" << K::Move << C::Workspace << none << left << QPoint(500, 380)
        << W << A::Follow << P::None << G::WorkspaceRectangle << nothing << home << true;
    QTest::newRow("workspace rectangle: a right press over a screen belongs to it")
        << "workspace rectangle" << K::Press << C::Workspace << right << both << OnA << W
        << A::Ignore << P::None << G::WorkspaceRectangle << nothing << home << true;
    // Ends and sends the layout even though the pointer never moved from its starting point.
    QTest::newRow("workspace rectangle: released")
        << "workspace rectangle" << K::Release << C::Workspace << left << none << Empty << W
        << A::End << P::None << G::None << refresh << home << true;
    QTest::newRow("workspace rectangle: a left press on a screen alone rejoins it")
        << "workspace rectangle" << K::Press << C::Workspace << left << left << OnA << W
        << A::Rejoin << P::None << G::WorkspaceRectangle << nothing << home << true;

    QTest::newRow("screen rectangle: a key waits")
        << "screen rectangle" << K::Key << C::Workspace << none << left << QPoint() << W
        << A::Ignore << P::None << G::MonitorRectangle << nothing << home << true;
    // The drop target makes no difference to A here: it stays in use, where a screen drag released
    // elsewhere would have dropped it.
    QTest::newRow("screen rectangle: released anywhere")
        << "screen rectangle" << K::Release << C::Workspace << left << none << Outside << E
        << A::End << P::None << G::None << refresh << home << true;
    // clang-format on
}

void TestArbitration::inputDuringGesture()
{
    QFETCH(QString, gesture);
    QFETCH(InputKind, kind);
    QFETCH(InputControl, control);
    QFETCH(int, button);
    QFETCH(int, buttons);
    QFETCH(QPoint, at);
    QFETCH(DropTarget, target);
    QFETCH(InputAction, action);
    QFETCH(PopupMenu, popup);
    QFETCH(GestureKind, after);
    QFETCH(int, sent);
    QFETCH(QPoint, aAt);
    QFETCH(bool, aInUse);

    Scene s;
    s.start(gesture);
    const GestureKind before = s.editor.gesture();
    // Taken after the gesture has started, so what the starting press itself changed is not held
    // against the input under test.
    const WorkspaceState state = WorkspaceState::of(s.model);
    // Drops what the setup and the starting press wrote, such as the select frame of "new screen".
    s.takeWrites();

    const PointerInput in = Scene::input(control, button, buttons, at, target);
    // The verdict asked for in advance must equal the one given when the input is applied, so that
    // asking first can be relied on and has no effect on the outcome.
    const Verdict told = s.editor.verdict(kind, in);
    const Verdict verdict = s.apply(kind, in);
    QCOMPARE(verdict, told);
    QCOMPARE(verdict.action, action);
    QCOMPARE(verdict.popup, popup);
    QCOMPARE(s.editor.gesture(), after);
    s.checkSent(Sent(sent));
    QCOMPARE(posOf(s.a), aAt);
    QCOMPARE(s.a.inUse, aInUse);
    // These two actions promise no effect. The table shows only screen A, so the whole workspace
    // is compared as well, and the gesture with the one found before the input.
    if (action == InputAction::Ignore || action == InputAction::Rejoin) {
        // Not the input's to act on: the workspace and the gesture are as they were.
        QCOMPARE(s.editor.gesture(), before);
        QVERIFY(WorkspaceState::of(s.model) == state);
    }
}

// A gesture whose release never came (the window lost the mouse) is ended
// by the next press's release, wherever that press landed; that press
// starts nothing and opens no popup.
void TestArbitration::lostReleaseIsRejoined_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<InputControl>("control");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("aInUse"); // screen A after the drop on the workspace

    using C = InputControl;
    // In these rows the press is the only button down. A right click therefore rejoins too, since
    // the gesture's left button is evidently no longer held, whereas a right press with both down
    // is ignored.
    QTest::newRow("screen drag, right click on a screen")
        << "screen drag" << C::Workspace << int(Qt::RightButton) << OnB << true;
    QTest::newRow("screen drag, click on the empty workspace")
        << "screen drag" << C::Workspace << int(Qt::LeftButton) << Empty << true;
    QTest::newRow("new screen, click on the empty workspace")
        << "new screen" << C::Workspace << int(Qt::LeftButton) << Empty << true;
    QTest::newRow("workspace rectangle, click on GetMonitor")
        << "workspace rectangle" << C::GetMonitor << int(Qt::LeftButton) << QPoint() << true;
    QTest::newRow("screen rectangle, right click on the workspace")
        << "screen rectangle" << C::Workspace << int(Qt::RightButton) << Empty << true;
    QTest::newRow("block, click on a screen")
        << "block" << C::Workspace << int(Qt::LeftButton) << OnB << true;
}

void TestArbitration::lostReleaseIsRejoined()
{
    QFETCH(QString, gesture);
    QFETCH(InputControl, control);
    QFETCH(int, button);
    QFETCH(QPoint, at);
    QFETCH(bool, aInUse);

    Scene s;
    s.start(gesture);
    const GestureKind lost = s.editor.gesture();
    // Guards the row itself: without a running gesture the press below would be an ordinary one.
    QVERIFY(lost != GestureKind::None);
    const WorkspaceState state = WorkspaceState::of(s.model);
    s.takeWrites();

    // The rejoining press must leave the gesture, the workspace and the line untouched; the three
    // checks after it cover one each.
    QCOMPARE(s.editor.press(Scene::input(control, button, button, at)).action, InputAction::Rejoin);
    QCOMPARE(s.editor.gesture(), lost);
    QVERIFY(WorkspaceState::of(s.model) == state);
    QCOMPARE(s.takeWrites().size(), 0);

    // Released with no button held. For the right click rows this is the release that would
    // otherwise open a popup, hence the check for PopupMenu::None. The extra parentheses keep the
    // commas in the braces from splitting the macro's arguments.
    const Verdict verdict = s.editor.release(Scene::input(control, button, Qt::NoButton, at));
    QCOMPARE(verdict, (Verdict{InputAction::End, PopupMenu::None}));
    QCOMPARE(s.editor.gesture(), GestureKind::None);
    QCOMPARE(s.editor.popupMonitor(), nullptr);
    // No remembered press may stay behind, or a later release could be taken for its end.
    QVERIFY(!s.editor.heldPress());
    QCOMPARE(s.a.inUse, aInUse);
    // Ended once, with the layout.
    s.checkSent(Sent::Refresh);

    // And the next gesture is a gesture again.
    QCOMPARE(s.editor.press(Scene::input(control, button, button, at)).action, InputAction::Press);
}

// A screen's popup acts on that screen: its device becomes current with
// its select frame, and it alone is selected.
void TestArbitration::popupPreparesItsScreen()
{
    // The second device is added without becoming current, so the popup has a device to switch to.
    // Its output 3 sits at (300, 200), and the click at (305, 205) falls inside it.
    Scene s;
    s.addWalls(2);
    Monitor &other = s.place(s.wall(1), 3, {300, 200});
    // Clears the writes of the setup, so the frame found at the end can only come from the click.
    s.takeWrites();
    const PointerInput press
        = Scene::input(InputControl::Workspace, Qt::RightButton, Qt::RightButton, {305, 205});
    // The press alone must not switch devices or write; the switch belongs to the release,
    // together with the popup.
    QCOMPARE(s.editor.press(press).action, InputAction::Press);
    QCOMPARE(s.takeWrites().size(), 0);
    const PointerInput release
        = Scene::input(InputControl::Workspace, Qt::RightButton, Qt::NoButton, {305, 205});
    QCOMPARE(s.editor.release(release), (Verdict{InputAction::End, PopupMenu::Monitor}));
    QCOMPARE(s.editor.popupMonitor(), &other);
    QCOMPARE(s.model.currentWall(), &s.wall(1));
    QCOMPARE(selectedOutputs(s.wall(1)), QList<int>{3});
    // Exactly one frame, differing from the one for the first device only in its middle byte, 01
    // in place of 00.
    QCOMPARE(hex(s.takeWrites()), hex(frames({"870147"})));
}

// Runs the tests on a QCoreApplication, without a GUI. The moc file included below is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestArbitration)
#include "tst_arbitration.moc"
