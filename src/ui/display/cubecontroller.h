#pragma once

#include "core/display/cubeprotocol.h"

#include <QDialog>

class LineOwner;
class Link;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RadioGroup;
class SpinButton;

// "Pioneer Cube controller": every control that acts writes its cube
// command at once. Each showing takes the serial line for the cubes when it
// becomes active (the line owner's rules); giving the line back is the
// caller's business.
class CubeController : public QDialog
{
    Q_OBJECT
public:
    CubeController(Link &link, LineOwner &line, QWidget *parent = nullptr);

    QTabWidget *notebook() const { return m_PRMenu; }

    // The address of the next command: "**" or the two-digit cube number.
    QString ADR_Pr() const;

    void FormActivate();
    void FormDeactivate();
    void SerialeChange();
    void InputChange();
    void StandardChange();
    void UsersChange();
    void ModalitaClick();
    void CorrluceClick();
    void CombinationClick();
    void ColormodeClick();
    void ColorpowClick();
    void VideomuteClick();
    void OSDClick();
    void AblUpClick();
    void AblDownClick();
    void M_UPClick();
    void M_DOWNClick();
    void H_UPClick();
    void H_DOWNClick();
    void V_UPClick();
    void V_DOWNClick();
    void RGB_UPClick();
    void RGB_DOWNClick();
    void ConvUpClick();
    void ConvDownClick();
    void ConvLeftClick();
    void ConvRightClick();
    void powonClick();
    void powoffClick();
    void OSDPowClick();
    void RedClick();
    void greenClick();
    void blueClick();
    void Button1Click();
    void ID_ALLClick();
    void NproiettChange();
    void RowChange();
    void ColumnChange();
    void incdecproiettUpClick();
    void incdecproiettDownClick();
    void SpinButton2UpClick();
    void SpinButton2DownClick();
    void SpinButton3UpClick();
    void SpinButton3DownClick();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void buildInitialization(QWidget *page);
    void buildMain(QWidget *page);
    void buildGeometries(QWidget *page);
    void buildRgb(QWidget *page);
    void buildCubeNumber();

    void send(const QByteArray &command);
    void send(const QByteArrayList &commands);
    Cube::Colours colours() const;
    void showOpenPort();

    Link &m_link;
    LineOwner &m_line;

    QTabWidget *m_PRMenu;
    // Initialization
    QComboBox *m_Seriale = nullptr;
    QComboBox *m_Baud_Rate = nullptr;
    QComboBox *m_Input = nullptr;
    QComboBox *m_Standard = nullptr;
    QComboBox *m_Users = nullptr;
    RadioGroup *m_Modalita = nullptr;
    RadioGroup *m_Corrluce = nullptr;
    RadioGroup *m_Combination = nullptr;
    RadioGroup *m_Colormode = nullptr;
    QComboBox *m_AblReg = nullptr;
    QComboBox *m_AblStep = nullptr;
    QLineEdit *m_Row = nullptr;
    QLineEdit *m_Column = nullptr;
    // Main
    QComboBox *m_SelMainParameter = nullptr;
    QComboBox *m_M_Step = nullptr;
    RadioGroup *m_Colorpow = nullptr;
    RadioGroup *m_Videomute = nullptr;
    RadioGroup *m_OSD = nullptr;
    // Geometries
    QComboBox *m_HReg = nullptr;
    QComboBox *m_H_Step = nullptr;
    QComboBox *m_VReg = nullptr;
    QComboBox *m_V_Step = nullptr;
    // RGB
    QComboBox *m_RGBReg = nullptr;
    QComboBox *m_RGBStep = nullptr;
    QComboBox *m_PConv = nullptr;
    QCheckBox *m_Red = nullptr;
    QCheckBox *m_green = nullptr;
    QCheckBox *m_blue = nullptr;
    // "Cube No."
    QCheckBox *m_ID_ALL = nullptr;
    QLineEdit *m_Nproiett = nullptr;
    SpinButton *m_incdecproiett = nullptr;
};
