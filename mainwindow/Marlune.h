#pragma once

#include "base/LanguageFollower.h"
#include "device/DataModel.h"
#include "services/MainWindowCalls.h"

#include "ui_Marlune.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>

#include <array>

class QPropertyAnimation;
class QTimer;
class ChannelAnimationFrame;
class DataCommunication;
class DeviceLink;
class LoadDisplayDlg;
class RTADlg;
class SignalGenDlg;
class ConfigPrint_Dlg;
class FramelessWindow;
class OutputDlg;
class OutputTitleDlg;
class QPushButton;
class InputDlg;
class InputEQDlg;
class InputTitleDlg;
class OutputEQDlg;
class Output_HLPFDlg;
class DelayDlg;
class NumSpin;
class UpgradeProcessDlg;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class MainGain_Dlg;
class AudioSetDlg;
class AudioMix;
class MixInputDlg;
class myPushButton;
class Advanced_Dlg;
class QAction;

// The program's one main window: a frameless dialog holding the input strips, the master
// panel, the output strips, the top row and the window buttons, and the hub of the device link.
class Marlune : public QDialog, public LanguageFollower, public MainWindowCalls
{
    Q_OBJECT
public:
    explicit Marlune(QWidget *parent = nullptr);
    ~Marlune() override;

    // Places filled by the strip, panel and analyser owners; the layout slots place whatever
    // widget sits in them and skip empty ones.
    void setMasterPanel(QWidget *panel);
    InputDlg *inputStrip(int channel) const;
    InputTitleDlg *inputTitle() const { return inputTitleBar; }
    // The open EQ dialog of an input, or null.
    InputEQDlg *inputEQDialog(int channel) const;
    // Creates or raises the EQ dialog of input ch (called by the input strips' EQ buttons).
    void ShowInputEQDlg(int ch) override;
    OutputDlg *outputStrip(int channel) const;
    OutputTitleDlg *outputTitle() const { return outputTitleBar; }
    // The open output EQ / crossover dialog of an output, the open delay dialog, or null.
    OutputEQDlg *outputEQDialog(int channel) const;
    Output_HLPFDlg *outputCrossoverDialog(int channel) const;
    DelayDlg *delayDlg() const;
    // The analyser (embedded or a window of its own) and the signal generator, while they exist.
    RTADlg *analyserWindow() const;
    SignalGenDlg *signalGenerator() const;

    // Frame (drag, resize and maximise are the frameless helper's)
    FramelessWindow *frame() const { return frameHelper; }
    ConfigPrint_Dlg *currentSheet() const { return installationSheet; }
    bool isMaximisedFrame() const;
    bool HitTestEdge(const QPoint &globalPos);
    int edge() const;

    // Layout
    void LayoutMasterPanel();
    void PlaceEmbeddedAnalyser();
    void Retranslate() override;
    void BuildChannelNames();

    // Device link (delegated to the link controller)
    DeviceLink *deviceLink() const { return link; }
    bool EnumerateDevices();
    bool ChooseDevicePath();
    bool OpenFreeDevice();
    void ConnectDevice(bool silent);
    void StartDeviceLink();
    void StopCommThread();
    bool CloseDevice();
    void RegisterDeviceNotifications();

    // Keyboard and wheel, for every window of the program (the window is the application's
    // event filter; KeyNavigation holds the rules)
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Every numeric entry box below the window, in widget-tree order; rebuilt when a place is filled.
    const QList<NumSpin *> &numericEditorList() const { return numericEditors; }
    void CollectNumericEditors();

    // Data refresh
    void RefreshAll();
    void ShowTemperature(int degrees, bool forced);
    void CloseChannelDialogs();
    void ShowInputStrips();
    void ShowOutputStrips();
    void ResetInputFrame();
    void ResetOutputFrame();

    // Bridged output pairs (n = 12 or 14)
    void UpdateBridgeButtonTexts();
    void UpdateBridgeOverlays(int n);
    void ApplyBridgeView(int n);

    // Sources: master panel, source dialogs, guide, high-level/AUX switch, mix matrix
    MainGain_Dlg *masterGainPanel() const { return gainPanel; }
    AudioSetDlg *sourceDlg() const;
    AudioSetDlg *guideDlg() const;
    AudioMix *auxSourceDlg() const;
    MixInputDlg *mixerDlg() const;
    myPushButton *hiAuxButton() const { return hiAuxSwitch; }
    bool sourceGuarded() const { return sourceGuard; }
    // Every change of the main source made in the program keeps the device's report from
    // overriding it for guiTimings.sourceGuardMs from the latest change.
    void RaiseSourceGuard() override;
    void UpdateHiAuxInputs() override;
    void UpdateSourceIcons();
    bool temperatureGuarded() const { return temperatureGuard; }
    LoadDisplayDlg *loadingIndicator() const { return loadDisplay; }

    // Channel menu, channel types, factory reset and the advanced settings
    void ShowCopyPasteMenu(int kind, int ch, QPoint pos);
    // The strips and open dialogs of the channels a paste reached, as the paste listed them.
    void RefreshChannelAndLinks(int kind, const QList<int> &channels);
    QString CreateFactoryFile();
    void ResetFactory();
    Advanced_Dlg *advancedDlg() const;   // while it runs

    // The firmware progress dialog while it runs, or null.
    UpgradeProcessDlg *upgradeProgress() const;

public slots:
    void SLOT_ResetInCtrl_Postion();
    void SLOT_ResetOutCtrl_Postion();
    void SLOT_Update_Input_ICO_Postion();

    void SLOT_AutoConnectUSB();
    void SLOT_LinkUSB_Func(bool connect);
    void SLOT_USB_UnLink(bool showMessage);
    void SLOT_USB_UnLink();
    void SLOT_Write_Regedit();
    void SLOT_CloseWindows();

    void SLOT_ReDataOver();
    void SLOT_ReDataOver(bool);
    void SLOT_ReLampDataOver();
    void SLOT_ReSystemOver();
    void SLOT_Show_CurEffName();
    void SLOT_showProcessBar();
    void SLOT_PresetFile_Func(bool refresh);
    void SLOT_Show_CFP_Dlg();

    // Output strips
    void SLOT_OutputAnimationFrame(int output);
    void UpdateOutLink_Ctrl(int output);
    // An output's on/off switched by an editor (origin 0 its strip, 1 the delay dialog, 2 the
    // signal generator; without origin 0): every view of the channels in touched, the list
    // SetChannelOn returned, shows it, the editor's own included.
    void SLOT_CHMute_Clicked(int output, int origin, const QList<int> &touched);
    void SLOT_CHMute_Clicked(int output, const QList<int> &touched);
    void SLOT_Show_SetPhaseDlg(int mode, int output);
    void SLOT_Show_OutputModeSelect_Dlg();
    void SLOT_Show_InputTypeSelect_Dlg();
    void SLOT_Show_InCopyPasteMenu(int ch, QPoint pos);
    void SLOT_Show_OutCopyPasteMenu(int ch, QPoint pos);
    void SLOT_CopyPaste_Triggered(QAction *action);
    void SLOT_Show_Advanced_Dlg();

    // Output dialogs
    void SLOT_ShowOutputEQDlg(int ch);
    void SLOT_CloseOutEQDlg(int ch);
    void UpdataOutEQButtonSlot(int ch);
    void SLOT_UpdateOutLinkByPass(int ch, bool geq);
    void SLOT_UpdateOutEQByPass(int ch, bool bypass);
    void SLOT_ShowOutputHLPFDlg(int ch);
    void SLOT_CloseOutHLPFDlg(int ch);
    void UpdataOutHLButtonSlot(int ch, int part);
    void SLOT_OutHiFreqSwitchChanged(int ch, bool off);
    void SLOT_OutLoFreqSwitchChanged(int ch, bool off);
    void SLOT_ShowDelayDlg(int ch);
    void SLOT_CloseDelayDlg();
    void Update_Delay_Dlg(bool selectionOnly = false);
    void UpdateDelayButton(int ch);
    void UpdateCH_DelayUint();

    // Sources and the mix matrix
    void SLOT_Show_MixIput_Dlg();
    void SLOT_OpenInputSourceDlg();
    void SLOT_InputSource_Changed();
    void SLOT_InputSource_Close();
    void SLOT_OpenAudioMixDlg();
    void SLOT_AudioMix_Changed();
    void SLOT_AudioMix_Close();
    void SLOT_Show_First_GuideDlg();
    void SLOT_HiLevel_AUX_Switch_Func();

    // Input strips and their EQ dialogs
    void SLOT_CloseInEQDlg(int ch);
    void UpdataEQButtonSlot(int ch);
    void SLOT_UpdateLinkByPass(int ch, bool geq);
    void SLOT_UpdateEQByPass(int ch, bool bypass);
    void UpdateInLink_Ctrl(int ch);
    void SLOT_InputAnimationFrame(int ch);
    void SLOT_InputPositionPicked(int ch);
    void SLOT_Build_RTA_Windows();
    void SLOT_Show_SignalGenDlg();
    void SLOT_CloseSignalGenDlg();

    // Firmware upgrade (MarluneUpgrade.cpp)
    void SLOT_Show_Upgrade_Dlg();
    void SLOT_Show_UpgradeProcess_Dlg();
    void SLOT_UpData_Usb_ForUpgrade();
    void OpenUpdateHex_Usb_Connect();
    void SLOT_UpData_ReOpenUSB();
    void SLOT_Close_UpdateHex_Func();
    void SLOT_SetHexPersent(int count);
    void SLOT_SetHexProcess(const QString &text);

private slots:
    void on_btnMenu_Min_clicked();
    void on_btnMenu_Max_clicked();
    void on_btnMenu_Close_clicked();
    void on_QBtn_USB_Connect_clicked();
    void on_QBtn_BTL_one_clicked();
    void on_QBtn_BTL_two_clicked();
    void wireComm(DataCommunication *comm);
    void wireUpgradeComm(DataCommunication *comm);
    void onLinkedDeviceRemoved();
    void shutdown();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showMaximisedState(bool maximised);
    void setConnectButtonSelected(bool selected);
    void createOutputStrips();
    void bridgeClicked(int n, QPushButton *button);
    void wireCommands();
    // The main window's boxes in navigation order: a covered partner strip's box is passed over.
    QList<NumSpin *> navigationEditors() const;
    // A focused entry box of one of the program's dialogs that its own registration leaves out.
    void RegisterPhaseKeys(QWidget *dialog);
    // A right press on the window itself beside a focused strip opens that strip's channel menu.
    void ChannelMenuFromPress(QMouseEvent *event);
    void CloseUpgradeProgress();
    // Runs a lifecycle event of the link `reportedFor` outside the program's boxes (the link's
    // lifecycle never runs inside one), and only if that link is still the current one: held
    // back behind a box, the event may run after its link has ended and another device has
    // been linked, which it must leave alone.
    void RunForLink(const QString &key, const QPointer<DataCommunication> &reportedFor, std::function<void()> action);

    void createInputStrips();
    void createSourceControls();
    void FollowReportedMainSource();
    void RefreshSources();
    void PlaceHiAuxSwitch();
    void CloseSourceDialogs();
    void RetranslateSources();
    void RetranslateInputs();
    void DestroyInputDialogs();
    void refreshInputEQDialog(int ch, const QObject *sender);
    // The strips and open EQ dialogs of the channels an edit wrote, the sending dialog aside.
    void refreshInputEq(const QList<int> &channels, const QObject *sender);

    void wireOutputStripDialogs(OutputDlg *strip);
    void refreshOutputEQDialog(int ch, const QObject *sender);
    void refreshOutputEq(const QList<int> &channels, const QObject *sender);
    QList<int> crossoverLinkedOutputs(int ch) const;
    void CloseOutputDialogs();
    void RefreshOutputDialogs();
    void CloseBridgedPartnerDialogs(int n);
    // The strips, the signal generator's rows and the delay dialog's places of the outputs an
    // edit reached, as the edit listed them.
    void ShowOutputsReached(const QList<int> &outputs);

    Ui::Marlune ui;
    bool inputCopied = false;  // a channel of that side was copied in this run
    bool outputCopied = false;
    QPointer<Advanced_Dlg> advancedDialog;
    std::array<InputDlg *, InputCount> inputStrips{};
    InputTitleDlg *inputTitleBar = nullptr;
    std::array<QPointer<InputEQDlg>, InputCount> inputEQDialogs{};
    std::array<OutputDlg *, OutputCount> outputStrips{};
    OutputTitleDlg *outputTitleBar = nullptr;
    std::array<QPointer<OutputEQDlg>, OutputCount> outputEQDialogs{};
    std::array<QPointer<Output_HLPFDlg>, OutputCount> outputCrossoverDialogs{};
    QPointer<DelayDlg> delayDialog;
    QWidget *masterPanel = nullptr;
    MainGain_Dlg *gainPanel = nullptr;
    QPointer<AudioSetDlg> sourceDialog;
    QPointer<AudioSetDlg> guideDialog;
    QPointer<AudioMix> auxSourceDialog;
    QPointer<MixInputDlg> mixerDialog;
    myPushButton *hiAuxSwitch = nullptr;
    QTimer *sourceGuardTimer = nullptr;
    bool sourceGuard = false;
    bool hiAuxSwitched = false;
    ChannelAnimationFrame *inputFrame = nullptr;
    ChannelAnimationFrame *outputFrame = nullptr;
    QPointer<RTADlg> analyser;
    QPointer<SignalGenDlg> signalGen;
    std::array<QWidget *, 5> sourceIcons{};
    std::array<QPixmap, 5> sourcePictures;
    LoadDisplayDlg *loadDisplay = nullptr;
    DeviceLink *link = nullptr;

    FramelessWindow *frameHelper = nullptr;
    QList<NumSpin *> numericEditors;

    bool temperatureGuard = false;
    bool closing = false;      // the fade-out has started
    bool shutDown = false;     // the link and the claim have been released
    QPointer<QPropertyAnimation> fadeOut;
    ConfigPrint_Dlg *installationSheet = nullptr; // while its modal run lasts
    QPointer<UpgradeProcessDlg> progressDlg;       // while its modal run lasts
};

// The one main window; children that call it directly use this pointer.
extern Marlune *mainWindow;
