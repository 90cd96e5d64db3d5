#include "app/application.h"

#include "ui/display/keypad.h"
#include "ui/display/cubecontroller.h"
#include "ui/adjust/monitordialog.h"
#include "ui/adjust/groupdialog.h"
#include "core/effects/effectfiles.h"
#include "ui/effects/effectspage.h"
#include "ui/presets/patchsavedialog.h"
#include "ui/sequence/sequencepage.h"
#include "ui/main/setuppage.h"
#include "ui/main/mainwindow.h"
#include "ui/toolkit/qtcolorchooser.h"
#include "ui/wall/editwallpage.h"
#include "ui/wall/wallsizedialog.h"

#include <QCheckBox>

Application::Application(MessageBoxes &boxes, PortBackend &backend, ColorChooser *colors)
    : link(backend, boxes), splitter(link), m_boxes(boxes),
      m_ownColors(colors ? nullptr : std::make_unique<QtColorChooser>()),
      m_colors(colors ? colors : m_ownColors.get())
{}

Application::~Application() = default;

// The order is fixed: the main window, whose creation steps run before any
// dialog exists, then monitor group parameters, wall size, patch save,
// selected monitor parameters, the keypad and the cube controller.
void Application::createWindows()
{
    m_mainWindow = std::make_unique<MainWindow>(model, link, splitter, document, m_boxes);
    m_mainWindow->editWallPage()->setColorChooser(m_colors);
    // Before the creation steps, which may load the default effect.
    EditWallPage *editWall = m_mainWindow->editWallPage();
    m_effectFiles = std::make_unique<EffectFiles>(model, splitter, document, m_boxes);
    m_mainWindow->effectsPage()->setEffectFiles(m_effectFiles.get());
    m_mainWindow->sequencePage()->setEffectFiles(m_effectFiles.get());
    m_mainWindow->setEffectFiles(m_effectFiles.get());
    // "Show Help" reaches the main window and the two dialogs that share its
    // setting; a dialog made after the settings were read takes it at birth.
    SetUpPage *setUp = m_mainWindow->setUpPage();
    QObject::connect(setUp, &SetUpPage::hintsChanged, m_mainWindow.get(), [this](bool on) {
        m_hints.setHints(m_mainWindow.get(), on);
        m_hints.setHints(m_wallSize.get(), on);
        m_hints.setHints(m_patchDialog.get(), on);
    });
    QObject::connect(m_effectFiles.get(), &EffectFiles::titleChanged, m_mainWindow.get(),
                     &MainWindow::updateTitle);
    QObject::connect(editWall, &EditWallPage::saveRequested, m_effectFiles.get(),
                     &EffectFiles::SaveClick);
    m_mainWindow->FormCreate();

    m_groupDialog = std::make_unique<GroupDialog>(model, splitter, m_boxes, m_mainWindow.get());
    WallEditor *editor = &editWall->editor();
    QObject::connect(editor, &WallEditor::groupHandedOver, m_groupDialog.get(),
                     &GroupDialog::takeGroup);
    QObject::connect(editor, &WallEditor::groupApplyRequested, m_groupDialog.get(),
                     &GroupDialog::updatewall);

    m_wallSize = std::make_unique<WallSizeDialog>(m_mainWindow.get());
    m_mainWindow->editWallPage()->setWallSizeDialog(m_wallSize.get());
    m_hints.setHints(m_wallSize.get(), setUp->checkBox1()->isChecked());

    m_patchDialog = std::make_unique<PatchSaveDialog>(splitter, m_mainWindow.get());
    m_mainWindow->setPatchDialog(m_patchDialog.get());
    m_hints.setHints(m_patchDialog.get(), setUp->checkBox1()->isChecked());

    m_monitorDialog = std::make_unique<MonitorDialog>(splitter, m_boxes, m_mainWindow.get());
    MonitorDialog *monitors = m_monitorDialog.get();
    QObject::connect(editor, &WallEditor::monitorPropertiesRequested, monitors,
                     [monitors](TMonitor *m) { monitors->openFor(*m); });
    QObject::connect(editor, &WallEditor::monitorPropertiesHideRequested, monitors,
                     &QWidget::hide);
    QObject::connect(&model, &WallModel::wallAboutToBeRemoved, monitors,
                     [monitors](const TWall &wall) { monitors->forgetWall(&wall); });

    m_keypad = std::make_unique<Keypad>(link, m_mainWindow.get());
    // Its creation writes the cubes' seven start-up commands.
    m_cubeController = std::make_unique<CubeController>(link, m_mainWindow.get());
    m_mainWindow->setDisplayWindows(m_keypad.get(), m_cubeController.get());
}
