/*
 * Builds the widgets of the output crossover window in code, at fixed positions given in twips
 * relative to each widget's parent. createControls works from the outer frames inward and stores
 * the widgets that are needed later in members, while plain captions are left to their parent,
 * which owns and deletes them. Several frames share or overlap a rectangle, so visibility and
 * final placement depend on the mode and are settled elsewhere. A pass near the end searches for
 * UCButton children, so a button has to exist before it. createMenus then adds popup menus whose
 * entries report to menuItemPicked.
 */
#include "editor/sat/FrmOutXoverMode.h"

#include "editor/devicemodel/ValueTables.h"
#include "editor/editwindow/BarPictures.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Shape.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCTextUpDown.h"
#include "platform/ui/Units.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>

namespace editor {

namespace {

using platform::indexed;
using platform::twips;
using platform::twipsRect;
constexpr auto kEditorFace = platform::UCCombo::Variant::Editor;

// The children of a frame use coordinates relative to it, so moving or hiding the frame takes its
// whole contents along.
QFrame* frame(QWidget* parent, const QString& name, int left, int top, int width, int height) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setGeometry(twipsRect(left, top, width, height));
    f->setFrameShape(QFrame::NoFrame);
    return f;
}

// The size is fixed and the text does not wrap, so a caption set later has to fit the width given
// here. An empty name is passed for captions whose pointer is not kept.
QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width, int height) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(twipsRect(left, top, width, height));
    return l;
}

// Height is the same for each box: 285 twips, which is 19 pixels where a pixel is 15 twips.
QLineEdit* textBox(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(name);
    t->setGeometry(twipsRect(left, top, width, 285));
    return t;
}

// Names and moves a control but leaves its size alone, for controls that bring their own size. It
// returns the same typed pointer, so creation and assignment to a member fit in one statement.
template <typename T>
T* place(T* w, const QString& name, int left, int top) {
    w->setObjectName(name);
    w->move(twips(left), twips(top));
    return w;
}
}  // namespace

void FrmOutXoverMode::createControls() {
    // There is no layout manager to rearrange the absolutely placed children, so the window must
    // not be resizable.
    setFixedSize(twips(18045), twips(7545));
    // A Qt type selector also matches subclasses, and QLabel derives from QFrame, so the labels
    // get the dark background too unless they set a sheet of their own, as LblFreqGain does.
    setStyleSheet(QStringLiteral("FrmOutXoverMode, QFrame { background-color: rgb(30, 30, 30); }"
                                 "QLabel, QCheckBox, QRadioButton { color: rgb(192, 192, 192); }"));

    // Output selector and curve switches.
    Frame1 = frame(this, "Frame1", 90, 150, 4035, 885);
    // The index is the slot in the member array, not the order of creation or position on screen;
    // other code addresses the control by this slot.
    Label1NameFir[1] = label(Frame1, indexed("Label1NameFir", 1), "CHANNEL", 90, 420, 870, 195);
    UCBtnWay[0] = place(new platform::UCButton(Frame1), indexed("UCBtnWay", 0), 990, 360);
    UCBtnWay[1] = place(new platform::UCButton(Frame1), indexed("UCBtnWay", 1), 2520, 360);
    Frame2 = frame(this, "Frame2", 90, 6810, 4035, 615);
    UCBtnView[0] = place(new platform::UCButton(Frame2), indexed("UCBtnView", 0), 960, 120);
    UCBtnView[1] = place(new platform::UCButton(Frame2), indexed("UCBtnView", 1), 2520, 120);

    // The crossover column; the page of the mode places its frames.
    FrameOut = frame(this, "FrameOut", 90, 1110, 4035, 3015);
    FrameParam[8] = frame(FrameOut, indexed("FrameParam", 8), 0, 0, 4035, 405);
    Label1NameFir[0] = label(FrameParam[8], indexed("Label1NameFir", 0), "MODE:", 30, 90, 630, 195);
    Label1NameFir[3] = label(FrameParam[8], indexed("Label1NameFir", 3), "FIR / MIR / IIR", 660, 90, 1200, 195);
    ImageArrow0 = label(FrameParam[8], "ImageArrow(0)", QStringLiteral("\u25B6"), 1860, 75, 210, 255);
    UCComboXoverMode = place(new platform::UCCombo(FrameParam[8], kEditorFace), "UCComboXoverMode", 2100, 60);

    FrameParam[0] = frame(FrameOut, indexed("FrameParam", 0), 0, 450, 4035, 405);
    Label1NameFir[2] = label(FrameParam[0], indexed("Label1NameFir", 2), "FIR", 60, 90, 600, 195);
    UCBtnFirEn[2] = place(new platform::UCButton(FrameParam[0]), indexed("UCBtnFirEn", 2), 720, 75);
    ImageBtn[0] = place(new platform::ClickableImage(FrameParam[0]), indexed("ImageBtn", 0), 1440, 60);
    // place() does not size the control, so it is set here to the same 285 by 285 twips as the
    // picture.
    ImageBtn[0]->resize(twips(285), twips(285));
    ImageBtn[0]->setPicture(BarPictures::barPicture(QStringLiteral("Load"), 285, 285));  // the edit windows' load
    ImageBtn[0]->setToolTip(QStringLiteral("Import FIR"));
    ImageBtn[0]->setHandCursor(true);

    // Occupies the same rectangle as FrameParam[0]. Being created later it would cover that frame
    // if both were visible, so at most one of the two can be usefully shown.
    FrameParam[10] = frame(FrameOut, indexed("FrameParam", 10), 0, 450, 4035, 405);
    UCBtnMirMinLatency = place(new platform::UCButton(FrameParam[10]), "UCBtnMirMinLatency", 60, 75);
    Label1[20] = label(FrameParam[10], indexed("Label1", 20), "Minimize Latency", 750, 90, 1400, 195);
    Label1[19] = label(FrameParam[10], indexed("Label1", 19), "Latency = 0 ms", 2250, 90, 1700, 195);

    // Slot 0 is the high pass and slot 1 the low pass, the same numbers the handlers use as
    // filter. The second frame starts at 1965, which is 900 + 1020 plus a gap of 45.
    for (int f : {0, 1}) {
        FrameHpLp[size_t(f)] = frame(FrameOut, indexed("FrameHpLp", f), 0, f == 0 ? 900 : 1965, 4035, 1020);
        QFrame* parent = FrameHpLp[size_t(f)];
        Label13[size_t(7 + f)] = label(parent, indexed("Label13", 7 + f), f == 0 ? "IIR - HIGH PASS" : "IIR - LOW PASS",
                                       60, 45, 3000, 225);
        label(parent, QString(), "Slope/Type", 60, 360, 1500, 195);
        label(parent, QString(), "Freq [Hz]", 2100, 360, 1200, 195);
        UCComboHpLp[size_t(f)] = place(new platform::UCCombo(parent, kEditorFace), indexed("UCComboHpLp", f), 60, 600);
        TextHpLpF[size_t(f)] = textBox(parent, indexed("TextHpLpF", f), 2100, 600, 1005);
    }
    // Overlaps the low pass frame: both end at 2985 (1530 + 1455 and 1965 + 1020).
    FrameHpLp[3] = frame(FrameOut, indexed("FrameHpLp", 3), 0, 1530, 4035, 1455);
    Label13[12] = label(FrameHpLp[3], indexed("Label13", 12), "FIR - LOW PASS", 60, 45, 3000, 225);
    label(FrameHpLp[3], QString(), "Window Type", 60, 330, 1500, 195);
    UCComboWinType = place(new platform::UCCombo(FrameHpLp[3], kEditorFace), "UCComboWinType", 60, 555);
    label(FrameHpLp[3], QString(), "Freq [Hz]", 2100, 330, 1200, 195);
    TextFirFreq = textBox(FrameHpLp[3], "TextFirFreq", 2100, 555, 1005);
    label(FrameHpLp[3], QString(), "Num. Taps", 60, 900, 975, 195);
    UCComboNtaps = place(new platform::UCCombo(FrameHpLp[3], kEditorFace), "UCComboNtaps", 60, 1110);
    label(FrameHpLp[3], QString(), "Att. [dB]", 1110, 900, 975, 195);
    UCWinAtt = place(new platform::UCTextUpDown(FrameHpLp[3]), "UCWinAtt", 1110, 1110);
    Label1[17] = label(FrameHpLp[3], indexed("Label1", 17), "Latency = 0 ms", 2190, 1155, 1800, 195);
    // The cover frame starts hidden over the high pass position. LoadButterworthFilterFrm shows it
    // in place of whichever filter frame is replaced, so it has their size.
    FrameHpLp[5] = frame(FrameOut, indexed("FrameHpLp", 5), 0, 900, 4035, 1020);
    FrameHpLp[5]->hide();

    // Graph.
    Frame10 = frame(this, "Frame10(0)", 4200, 150, 13725, 7275);
    Picture1 = new XoverGraph::XoverGraphPicture(Frame10);
    Picture1->setObjectName("Picture1(0)");
    Picture1->setGeometry(twipsRect(540, 270, 12600, 5760));
    // A child of the picture, so its coordinates count from the graph's corner and it is drawn
    // above the curves.
    LblFreqGain = label(Picture1, "LblFreqGain", QString(), 120, 120, 480, 195);
    LblFreqGain->setStyleSheet(QStringLiteral("color: white; background-color: rgb(50, 50, 50);"));
    LblFreqGain->hide();
    // Slots 0 to 6 are right-aligned and 10 to 16 left-aligned, for the two sides of the graph.
    // Slots 7 to 9 get no label here, so a loop over the array has to skip them. The labels start
    // at 0, 0; only their size is settled here.
    for (int k : {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16}) {
        LblAmpGraph[size_t(k)] = label(Frame10, indexed("LblAmpGraph", k), QString(), 0, 0, 525, 195);
        LblAmpGraph[size_t(k)]->setAlignment((k < 10 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    const char* freqCaptions[] = {"20Hz", "100Hz", "1 kHz", "10 kHz", "20 kHz"};
    for (int l = 0; l < 5; ++l) {
        LblFreqGraph[size_t(l)] = label(Frame10, indexed("LblFreqGraph", l), freqCaptions[l], 0, 6900, 705, 195);
        LblFreqGraph[size_t(l)]->setAlignment(Qt::AlignCenter);
    }

    // View options.
    FrameModeView = frame(this, "FrameModeView", 90, 4200, 4035, 645);
    const char* views[] = {"Magn", "Phase", "Group Delay"};
    const char* units[] = {"dB/Hz", "Deg/Hz", "ms/Hz"};
    // Each option as wide as its caption needs, "Group Delay" the widest.
    const int lefts[] = {90, 1110, 2250}, widths[] = {990, 1110, 1650};
    // Radio buttons with the same parent exclude each other, so no button group is needed. Each
    // unit label starts 300 twips right of its option, below the caption rather than the round
    // mark: for the third, 2250 + 300 = 2550.
    for (int i = 0; i < 3; ++i) {
        OptionGraph[size_t(i)] = new QRadioButton(views[i], FrameModeView);
        OptionGraph[size_t(i)]->setObjectName(indexed("OptionGraph", i));
        OptionGraph[size_t(i)]->setGeometry(twipsRect(lefts[i], 90, widths[i], 255));
        LabelUnit[size_t(i)] = label(FrameModeView, indexed("LabelUnit", i), units[i], lefts[i] + 300, 375, 900, 195);
    }
    // Four frames form a grid of two columns and two rows with gaps of 45 twips, for example 90 +
    // 1995 + 45 = 2130 for the second column.
    FrameZoomY = frame(this, "FrameZoomY", 90, 4890, 1995, 645);
    FrameScaleX = frame(this, "FrameScaleX", 2130, 4890, 1995, 645);
    FrameModePhase = frame(this, "FrameModePhase", 90, 5580, 1995, 645);
    FrameThrPhase = frame(this, "FrameThrPhase", 2130, 5580, 1995, 645);
    Label2[0] = label(FrameZoomY, indexed("Label2", 0), "Scale Y", 90, 30, 1500, 195);
    UCComboZoomY = place(new platform::UCCombo(FrameZoomY, kEditorFace), "UCComboZoomY", 90, 270);
    Label2[1] = label(FrameScaleX, indexed("Label2", 1), "Scale X", 90, 30, 1500, 195);
    UCComboScaleX = place(new platform::UCCombo(FrameScaleX, kEditorFace), "UCComboScaleX", 90, 270);
    Label2[2] = label(FrameModePhase, indexed("Label2", 2), "Phase", 90, 30, 1500, 195);
    UCComboModePhase = place(new platform::UCCombo(FrameModePhase, kEditorFace), "UCComboModePhase", 90, 270);
    Label1[0] = label(FrameThrPhase, indexed("Label1", 0), "Thr [dBfs]", 90, 30, 1500, 195);
    // Created before the text box so that the box is stacked above it. It reaches 15 twips beyond
    // the box on each side (75 to 1005 against 90 to 990) and so shows as a border.
    ShapeThrPhase = new platform::Shape(FrameThrPhase);
    ShapeThrPhase->setObjectName("ShapeThrPhase");
    ShapeThrPhase->setGeometry(twipsRect(75, 255, 930, 315));
    ShapeThrPhase->setBorderColor(0x848182);
    TextThrPhase = textBox(FrameThrPhase, "TextThrPhase", 90, 270, 900);
    TextThrPhase->setText(QStringLiteral("-30"));
    FrameModeLatency = frame(this, "FrameModeLatency", 90, 6270, 4035, 495);
    CheckModeLatency = new QCheckBox(QStringLiteral("Remove FIR Latency"), FrameModeLatency);
    CheckModeLatency->setObjectName("CheckModeLatency");
    CheckModeLatency->setGeometry(twipsRect(90, 120, 3800, 255));

    // The slider lies beyond the client area: the threshold is set through its text box.
    SliderThrPhase = new QSlider(Qt::Vertical, this);
    SliderThrPhase->setObjectName("SliderThrPhase");
    SliderThrPhase->setRange(0, 40);
    SliderThrPhase->setGeometry(twipsRect(19680, 0, 615, 1515));
    SliderThrPhase->hide();

    // The buttons' captions read on both their looks: dark on orange, light on grey.
    for (platform::UCButton* b : findChildren<platform::UCButton*>()) b->Shape1->addCaption(b->Label1Fix);
    createMenus();
}

void FrmOutXoverMode::createMenus() {
    // Appends to items without clearing it, so a second run would duplicate the entries. Each
    // entry captures its menu number and position by value, since both locals are gone when it is
    // picked.
    const auto make = [this](const char* name, int menuId, int count, std::vector<QAction*>& items) {
        auto* menu = new QMenu(this);
        menu->setObjectName(name);
        for (int i = 0; i < count; ++i) {
            QAction* a = menu->addAction(QStringLiteral("--"));
            a->setCheckable(true);
            // triggered fires on a user's pick but not on setChecked, so the code that opens a
            // menu can set the check marks without causing a selection.
            connect(a, &QAction::triggered, this, [this, menuId, i] { menuItemPicked(menuId, int16_t(i)); });
            items.push_back(a);
        }
        return menu;
    };
    // The numbers 0, 1 and 2 are the menu ids that menuItemPicked tells apart; both places must
    // change together.
    XoverOutModeMenu = make("XoverOutModeMenu", 0, 3, XoverOutModeMenuItem);
    XoverHpLpMenu = make("XoverHpLpMenu", 1, 23, XoverHpLpMenuItem);
    for (size_t i = 0; i < XoverHpLpMenuItem.size(); ++i)
        XoverHpLpMenuItem[i]->setText(QString::fromLatin1(ValueTables::XoverSlopeNames[i]));
    // Shared by the window type list, which needs 11 entries, and the tap count list, which shows
    // the first 9. Its texts are therefore filled in each time it opens.
    FIRParMenu = make("FIRParMenu", 2, 11, FIRParMenuItem);
}

}  // namespace editor
