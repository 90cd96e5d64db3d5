/*
 * Lays out the controls and the table over a TrafficModel and wires them so that the window keeps
 * no frames itself. Filters and pause go to the model, Clear goes to the shared LineTraffic, and
 * the model's signals come back to refresh the count and the scroll position. Before rows are
 * inserted or the model is reset, the window notes whether the table stood at its end, and scrolls
 * afterwards if it did. Saving runs from chooseFile(), which opens a dialog without blocking, to
 * saveAs(), which writes the rows the model holds by then.
 */
#include "ui/traffic/linetrafficwindow.h"

#include "core/common/messageboxes.h"
#include "core/files/savefile.h"
#include "core/files/sourcedirectory.h"
#include "core/line/linetraffic.h"
#include "ui/traffic/trafficmodel.h"
#include "ui/traffic/traffictableview.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QString Rows(int n)
{
    return n == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(n);
}

QPushButton *Button(const QString &caption, const char *name, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(caption);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

QCheckBox *Filter(const QString &caption, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(caption);
    box->setToolTip(QStringLiteral("Show what goes to the %1").arg(caption.toLower()));
    // Ticked before the caller connects toggled(), so this first tick does not reach the model.
    box->setChecked(true);
    return box;
}

} // namespace

LineTrafficWindow::LineTrafficWindow(LineTraffic &traffic, MessageBoxes &boxes, QWidget *parent)
    : QWidget(parent, Qt::Window), m_traffic(traffic), m_boxes(boxes),
      m_model(new TrafficModel(traffic, this))
{
    setObjectName(QStringLiteral("LineTrafficWindow"));
    setWindowTitle(QStringLiteral("Line Traffic"));
    setAccessibleName(windowTitle());
    resize(900, 480);

    m_pause
        = Button(QStringLiteral("Pause"), "Pause",
                 QStringLiteral("Stop adding frames to the list; they are still collected"), this);
    m_pause->setCheckable(true);
    m_clear = Button(QStringLiteral("Clear"), "Clear", QStringLiteral("Forget the frames so far"),
                     this);
    m_splitters = Filter(QStringLiteral("Splitters"), "ShowSplitters", this);
    m_cubes = Filter(QStringLiteral("Cubes"), "ShowCubes", this);
    m_keypad = Filter(QStringLiteral("Keypad"), "ShowKeypad", this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("TrafficFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter by meaning, e.g. Recall or device 12"));
    m_filter->setAccessibleName(QStringLiteral("Filter"));
    m_filter->setAccessibleDescription(QStringLiteral(
        "Shows only the frames whose meaning contains this text, in any letter case"));
    m_filter->setToolTip(m_filter->accessibleDescription());
    m_save = Button(QStringLiteral("Save as Text..."), "SaveText",
                    QStringLiteral("Write the frames shown to a text file"), this);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("FrameCount"));

    m_table = new TrafficTableView(this);
    m_table->setObjectName(QStringLiteral("Frames"));
    m_table->setAccessibleName(QStringLiteral("Frames"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows of one fixed height need no measuring of their contents, which matters for a long list
    // that keeps growing.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setSectionResizeMode(TrafficModel::Meaning, QHeaderView::Stretch);
    // Widths are counted in digits of the table's own font, so the columns grow with it: with
    // digits 8 pixels wide, the Hex column gets 26 * 8 = 208 pixels. The Meaning column has no
    // width here because it stretches over what is left.
    const int digit = m_table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    m_table->setColumnWidth(TrafficModel::Clock, digit * 12);
    m_table->setColumnWidth(TrafficModel::Time, digit * 9);
    m_table->setColumnWidth(TrafficModel::Port, digit * 6);
    m_table->setColumnWidth(TrafficModel::Rate, digit * 7);
    m_table->setColumnWidth(TrafficModel::Hex, digit * 26);
    m_table->setColumnWidth(TrafficModel::State, digit * 20);
    m_table->setColumnWidth(TrafficModel::Sent, digit * 9);

    auto *controls = new QHBoxLayout;
    controls->addWidget(m_pause);
    controls->addWidget(m_clear);
    controls->addSpacing(12);
    controls->addWidget(m_splitters);
    controls->addWidget(m_cubes);
    controls->addWidget(m_keypad);
    controls->addSpacing(12);
    controls->addWidget(m_filter, 1);
    controls->addSpacing(12);
    controls->addWidget(m_count);
    controls->addWidget(m_save);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_table);

    connect(m_pause, &QPushButton::toggled, m_model, &TrafficModel::setPaused);
    // Clear empties the collected record, not just this view; the model hears of it through
    // LineTraffic::cleared and rebuilds its rows.
    connect(m_clear, &QPushButton::clicked, &m_traffic, &LineTraffic::clear);
    connect(m_splitters, &QCheckBox::toggled, m_model,
            [this](bool on) { m_model->setShown(LineDecoder::Content::SplitterFrame, on); });
    connect(m_cubes, &QCheckBox::toggled, m_model,
            [this](bool on) { m_model->setShown(LineDecoder::Content::CubeText, on); });
    connect(m_keypad, &QCheckBox::toggled, m_model,
            [this](bool on) { m_model->setShown(LineDecoder::Content::KeypadCode, on); });
    connect(m_filter, &QLineEdit::textChanged, m_model, &TrafficModel::setMeaningFilter);
    connect(m_save, &QPushButton::clicked, this, &LineTrafficWindow::chooseFile);

    // The newest frames stay in sight, unless the operator scrolled back;
    // a change of filter too keeps them in sight.
    const auto atEnd = [this] {
        // This has to be read before the model changes. With the bar at 80 of 80 the table is at
        // its end; once five rows are in, the maximum may be 85 and the same position would look
        // scrolled back.
        const QScrollBar *bar = m_table->verticalScrollBar();
        m_atEnd = bar->value() == bar->maximum();
    };
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, atEnd);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, atEnd);
    // Connected after setModel(), so the table has taken in the new rows by the time followEnd()
    // scrolls; slots run in the order they were connected.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &LineTrafficWindow::followEnd);
    connect(m_model, &QAbstractItemModel::modelReset, this, &LineTrafficWindow::followEnd);
    connect(m_model, &TrafficModel::countsChanged, this, &LineTrafficWindow::showCounts);
    // The model filled itself in its constructor, before countsChanged was connected, so the first
    // count is fetched by hand.
    showCounts();
    m_table->scrollToBottom();
}

void LineTrafficWindow::showCounts()
{
    // The hidden part is named only when there is one: "1 row" by itself, or "1 row shown, 4
    // hidden" when filters keep frames back.
    const qint64 hidden = m_model->hiddenCount();
    m_count->setText(
        hidden > 0
            ? QStringLiteral("%1 shown, %2 hidden").arg(Rows(m_model->rowCount())).arg(hidden)
            : Rows(m_model->rowCount()));
}

LineTrafficWindow::~LineTrafficWindow() = default;

void LineTrafficWindow::followEnd()
{
    if (m_atEnd)
        m_table->scrollToBottom();
}

void LineTrafficWindow::chooseFile()
{
    // Made at the first save and kept as a child of the window, so fileSelected is connected once
    // and the dialog's later openings start from its own state, not from m_startDirectory again.
    if (!m_fileDialog) {
        m_fileDialog = new QFileDialog(this, QStringLiteral("Save as Text"));
        m_fileDialog->setObjectName(QStringLiteral("SaveTrafficDialog"));
        if (m_startDirectory)
            m_fileDialog->setDirectory(m_startDirectory->path());
        m_fileDialog->setAcceptMode(QFileDialog::AcceptSave);
        m_fileDialog->setFileMode(QFileDialog::AnyFile);
        // The question goes through the program's boxes, like every other.
        m_fileDialog->setOption(QFileDialog::DontConfirmOverwrite);
        m_fileDialog->setOption(QFileDialog::DontUseNativeDialog);
        m_fileDialog->setNameFilters(
            {QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")});
        // A name typed without an extension gets this one before fileSelected is emitted: "run1"
        // arrives in saveAs() as "run1.txt", and the overwrite question is asked about that name.
        m_fileDialog->setDefaultSuffix(QStringLiteral("txt"));
        m_fileDialog->selectFile(QStringLiteral("linetraffic.txt"));
        connect(m_fileDialog, &QFileDialog::fileSelected, this, &LineTrafficWindow::saveAs);
    }
    // open() returns at once, so frames go on arriving while the dialog is up; the chosen path
    // comes later through fileSelected.
    m_fileDialog->open();
}

bool LineTrafficWindow::saveAs(const QString &path)
{
    if (QFileInfo::exists(path) && !m_boxes.warningOkCancel(OverwriteQuestion(path)))
        return false;
    // The lines are gathered after the overwrite question was answered, so they are the rows held
    // at that moment. join() puts a newline between lines only; the last line gets its own here,
    // while an empty list gives an empty file.
    const QByteArray text
        = m_model->lines().join(QLatin1Char('\n')).toUtf8() + (m_model->rowCount() > 0 ? "\n" : "");
    const SaveResult saved = SaveFile(
        path, [&text](QIODevice &out) { return WriteAll(out, text.constData(), text.size()); });
    if (!saved.ok()) {
        m_boxes.error(QStringLiteral("Cannot save the traffic."),
                      QStringLiteral("%1: %2").arg(path, saved.error));
        return false;
    }
    return true;
}
