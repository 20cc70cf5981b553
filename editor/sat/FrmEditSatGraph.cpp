// Pages, graph view controls and the cursor read-out of the SAT edit window.
#include "editor/sat/FrmEditSat.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SatGraphModel.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/EditSatDisplay.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/sat/EditSatRefresh.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/LampSwitch.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/Units.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

#include <charconv>
#include <cmath>

namespace editor {
namespace {
namespace SatParam = common::SatParam;
namespace Info = common::Info;

// These colours are in blue-green-red order, as bgrColor() expects: 0x0080FF has red FF, green 80
// and blue 00, which is orange.
constexpr uint32_t kChosenOption = 0x0080FF, kOtherOption = 0xC0C0C0;
// Indexed by page. The two output pages share the bands from 51 on, the ROOM page starts at 10 and
// the PRE X-OVER page at 41. Each entry must lie in the matching group of SetFaderMarkPeq, which
// marks the whole group from any one of its bands.
constexpr std::array<int16_t, 5> kFirstBandOfPage{0, 51, 51, 10, 41};

// Device numbers count from 1, so 0 is rejected although the arrays are indexed by the number
// itself.
bool validDevice(int16_t d) { return d >= 1 && d <= kMaxDevices; }

// The result can be null, so callers test it before use.
graphs::SatGraphSettings* viewOf(int16_t device) { return graphs::graphSettings(device); }

// The shortest text of a single-precision value, with the user's decimal separator.
QString shortestText(float value) {
    // to_chars() writes no terminating zero, so the text length comes from the returned end
    // pointer. It also writes a point whatever the locale, which is why the separator is replaced
    // afterwards.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// Ties go to the even digit under the default rounding mode: 2.25 becomes 22.5, then 22, and gives
// 2.2.
double oneDecimal(double v) { return std::nearbyint(v * 10.0) / 10.0; }


}  // namespace

graphs::GraphScale FrmEditSat::ownScale(int16_t view) const {
    return graphs::SatGraphScale(view, m_device, Picture1->width(), Picture1->height());
}

void FrmEditSat::wireFrameAndView() {
    connect(ImgWinClose, &platform::ClickableLabel::clicked, this, [this] { ImgWinClose_Click(); });
    // Positions are turned into screen coordinates because the label travels with the window; a
    // position relative to the label would shift with every move of the window.
    connect(LabelMoveFrm, &platform::ClickableLabel::pressed, this,
            [this](Qt::MouseButton, QPoint pos) { LabelMoveFrm_MouseDown(LabelMoveFrm->mapToGlobal(pos)); });
    connect(LabelMoveFrm, &platform::ClickableLabel::moved, this,
            [this](Qt::MouseButtons, QPoint pos) { LabelMoveFrm_MouseMove(LabelMoveFrm->mapToGlobal(pos)); });
    connect(LabelMoveFrm, &platform::ClickableLabel::released, this,
            [this](Qt::MouseButton, QPoint) { LabelMoveFrm_MouseUp(); });
    for (int i = 0; i < 5; ++i)
        connect(Label_nPage[size_t(i)], &platform::ClickableLabel::clicked, this,
                [this, i] { Label_nPage_Click(int16_t(i)); });
    for (int i = 0; i < 7; ++i)
        connect(LabelView[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { LabelView_Click(int16_t(i)); });
    // Choosing one radio button makes both emit toggled. The one being switched off is ignored, so
    // a change is handled once.
    for (int i = 0; i < 2; ++i)
        connect(OptionGraph[size_t(i)], &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked) OptionGraph_Click(int16_t(i));
        });
    for (int i = 0; i < 4; ++i)
        connect(LabelZoomY[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { LabelZoomY_Click(int16_t(i)); });
    for (int i = 0; i < 2; ++i) {
        // The shift arrows need press and release separately: the press moves the graph and shows
        // the pressed picture, the release puts the normal picture back.
        connect(ImageShift[size_t(i)], &platform::ClickableLabel::pressed, this,
                [this, i](Qt::MouseButton, QPoint) { ImageShift_MouseDown(int16_t(i)); });
        connect(ImageShift[size_t(i)], &platform::ClickableLabel::released, this,
                [this, i](Qt::MouseButton, QPoint) { ImageShift_MouseUp(int16_t(i)); });
        connect(LabelExtIr[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { LabelExtIr_Click(int16_t(i)); });
    }
    connect(LabelCursor, &platform::ClickableLabel::clicked, this, [this] { LabelCursor_Click(); });
}

// Turns the mouse events of the graph picture into calls of the Picture1 handlers and consumes
// them. Events of other objects, and other events of the picture, go on to QWidget.
bool FrmEditSat::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Picture1) {
        // The Picture1 handlers work in twips, while Qt reports pixels.
        const auto toTwips = [](const QMouseEvent* e) {
            const QPointF p = e->position();
            return QPoint(int(p.x() * platform::kTwipsPerPixel), int(p.y() * platform::kTwipsPerPixel));
        };
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const QPoint p = toTwips(static_cast<QMouseEvent*>(event));
            Picture1_MouseDown(p.x(), p.y());
            return true;
        }
        case QEvent::MouseMove: {
            const QPoint p = toTwips(static_cast<QMouseEvent*>(event));
            Picture1_MouseMove(p.x(), p.y());
            return true;
        }
        case QEvent::MouseButtonRelease:
            Picture1_MouseUp();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Makes a page current: it records page and channel, swaps the frames, fills in the values, then
// redraws the graph and places its handles. The tab looks are set before the checks, so an invalid
// device still gets its tab lit, and a page outside 0 to 4 leaves no tab lit.
void FrmEditSat::SetPageTab(int16_t device, int16_t page) {
    for (int i = 0; i < 5; ++i) platform::showSwitchLook(Shape_nPage[size_t(i)], i == page);
    if (page < 0 || page > 4 || !validDevice(device)) return;
    auto& tables = EditSatTables::state();
    auto& edit = EditState::state();
    // Pages 1 and 2 are output channels 1 and 2; the other pages edit the input, channel 0. The
    // steps below read the channel back from here, so this has to come first.
    edit.EditChannel[size_t(device)] = (page == 1 || page == 2) ? page : int16_t(0);
    edit.EditPage[size_t(device)] = page;
    // Kept when leaving for an input page, so the last output page shown stays known.
    if (page == 1 || page == 2) edit.SatOutputPage[size_t(device)] = page;
    if (graphs::SatGraphSettings* view = viewOf(device)) view->EditPage = page;
    // Looks up the output channel through editChannel(), so it must follow the assignment of
    // EditChannel above.
    SetFaderMarkPeq(kFirstBandOfPage[size_t(page)]);

    QFrame* shown = page == 0 ? FrameInp : page == 3 ? FrameInpGeq : page == 4 ? FramePreXover : FrameOut;
    if (page == 3) FrameEq[1]->move(0, 0);
    for (QFrame* f : {FrameInp, FrameInpGeq, FramePreXover, FrameOut})
        if (f != shown) f->hide();
    shown->show();
    shown->raise();
    {
        // Showing the page's values must never send them back, and an outer refresh that holds
        // the flag keeps holding it afterwards.
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        EditSatRefresh::ShowOutputParams(device);
    }
    // Redrawn after the controls have been filled, for the channel just recorded.
    graphs::RefreshGraph(device, edit.EditChannel[size_t(device)]);
    AdaptCursor(device);

    QString name;
    switch (page) {
    case 0: name = QStringLiteral("INPUT"); break;
    case 1:
        // With a non-zero output mode the first output page is titled OUTPUT instead of carrying
        // its own name.
        name = DeviceImages::state().SatInfoBlocks[size_t(device)][Info::OutputMode] != 0
                   ? QStringLiteral("OUTPUT")
                   : tables.SatOutputNames[size_t(device)][0];
        break;
    case 2: name = tables.SatOutputNames[size_t(device)][1]; break;
    case 3: name = QStringLiteral("ROOM"); break;
    default: name = QStringLiteral("PRE X-OVER"); break;
    }
    Label10[0]->setText(name);
}

// Sets the knob looks of the whole group that holds the given band: 0 to 9, 10 to 40, 41 to 50 or
// 51 to 58. A band outside these ranges changes nothing. It works on the window's own device,
// m_device.
void FrmEditSat::SetFaderMarkPeq(int16_t band) {
    int first, last;
    if (band >= 0 && band <= 9) { first = 0; last = 9; }
    else if (band >= 10 && band <= 40) { first = 10; last = 40; }
    else if (band >= 41 && band <= 50) { first = 41; last = 50; }
    else if (band >= 51 && band <= 58) { first = 51; last = 58; }
    else return;
    if (!validDevice(m_device)) return;
    const auto& params = DeviceImages::state().SatParams[size_t(m_device)];
    // On an input page the channel is 0 and the difference -1, which the clamp lifts to 0. The
    // offset matters for bands from 51 on.
    const int o = std::clamp<int>(EditState::editChannel(m_device) - 1, 0, 1);
    for (int i = first; i <= last; ++i) {
        // Input bands have one type byte each in a row. Output bands alternate between the two
        // channels: band 53 on channel 2 lies at 2 * 2 + 1, five bytes after OutputPeqType.
        const uint8_t shape = i <= 50 ? params[size_t(SatParam::InputPeqType + i)]
                                      : params[size_t(SatParam::OutputPeqType + 2 * (i - 51) + o)];
        // Types 0 to 6 and 13 get one look, 7 to 12 and 14 to 16 the other. A type above 16 leaves
        // the knob as it is.
        if (shape <= 6 || shape == 13) FaderEq[size_t(i)]->setKnobLook(true);
        else if (shape <= 16) FaderEq[size_t(i)]->setKnobLook(false);
    }
}

// Puts the band handles on the graph at the height of their stored gains. It has to run again
// after whatever changes the scale, such as zoom, shift or the choice of curve.
void FrmEditSat::AdaptCursor(int16_t device) {
    if (!validDevice(device)) return;
    const graphs::GraphScale scale = ownScale(0);
    const auto& params = DeviceImages::state().SatParams[size_t(device)];
    const auto place = [&](int b, uint8_t code) {
        // Gain codes count half decibels from -15 dB, without bit 7: code 30 is 0 dB and code 42
        // is 6 dB.
        const double gain = double(code & 0x7F) / 2.0 - 15.0;
        const int top = int(std::lround(scale.handleTop(gain)));
        QWidget* h = Label5[size_t(b)];
        // The handle keeps its horizontal place, and one already at the right height is not moved.
        if (h->y() != top) h->move(h->x(), top);
    };
    const int16_t channel = EditState::editChannel(device);
    if (channel == 0) {
        for (int i = 0; i <= 50; ++i) place(i, params[size_t(SatParam::InputPeqGain + i)]);
    } else if (channel == 1 || channel == 2) {
        // The same alternating layout as the output types: handle 53 on channel 2 reads the byte
        // five after OutputPeqGain.
        for (int b = 0; b < 8; ++b) place(51 + b, params[size_t(SatParam::OutputPeqGain + 2 * b + (channel - 1))]);
    }
}

void FrmEditSat::Label_nPage_Click(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (index == EditState::editPage(device)) return;
    // The focus moves while the old page is still recorded, so whatever the focus change triggers
    // still sees the old page and channel.
    if (index >= 0 && index < 5 && TextFocus[size_t(index)]) TextFocus[size_t(index)]->setFocus();
    SetPageTab(device, index);
}

// Switches 0 and 1 act on output pages, 3 to 6 on the input's pages; a click that does not fit the
// channel changes no curve. The flags are 0 or 1, so 1 - flag flips them.
void FrmEditSat::LabelView_Click(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    graphs::SatGraphSettings* view = viewOf(device);
    if (!view) return;
    const int16_t channel = EditState::editChannel(device);
    const int16_t page = EditState::editPage(device);
    if ((index == 0 || index == 1) && channel > 0) {
        // The output switches start one place into the array: switch 0 flips flag 1 and switch 1
        // flips flag 2.
        auto& flag = view->SatOutputCurveFlags[size_t(index + 1)];
        flag = int16_t(1 - flag);
        EditSatDisplay::ShowHidePlots_SAT(device, channel);
        graphs::RefreshGraph(device, channel);
        EditSatDisplay::UpdateCursorView_SAT(device, channel, page);
    } else if (index == 3 && channel == 0) {
        view->SatGroupCurveFlags = int16_t(1 - view->SatGroupCurveFlags);
        EditSatDisplay::ShowGroupPlotButton_SAT(device, channel);
        graphs::RefreshGraph(device, channel);
    } else if (index >= 4 && index <= 6 && channel == 0) {
        // Switches 4, 5 and 6 stand for input curve flags 0, 1 and 2.
        auto& flag = view->SatInputCurveFlags[size_t(index - 4)];
        flag = int16_t(1 - flag);
        EditSatDisplay::ShowHidePlots_SAT(device, channel);
        graphs::RefreshGraph(device, channel);
    }
    AdaptCursor(device);
}

void FrmEditSat::OptionGraph_Click(int16_t index) {
    if (globals().SuppressControlEvents == -1) return;
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    graphs::SatGraphSettings* view = viewOf(device);
    if (!view || index < 0 || index > 1) return;
    // While this is 1, Picture1_MouseDown refuses the cursor read-out.
    view->SatGraphPhase = index;
    OptionGraph[size_t(index)]->setStyleSheet(
        QStringLiteral("color: %1;").arg(platform::bgrColor(kChosenOption).name()));
    OptionGraph[size_t(1 - index)]->setStyleSheet(
        QStringLiteral("color: %1;").arg(platform::bgrColor(kOtherOption).name()));
    Frame19[2]->setVisible(index == 0);
    FrameThrPhase->setVisible(index == 1);
    graphs::RefreshGraph(device, EditState::editChannel(device));
    AdaptCursor(device);
}

void FrmEditSat::LabelZoomY_Click(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    graphs::SatGraphSettings* view = viewOf(device);
    if (!view) return;
    // The mask keeps the zoom within 0 to 3, the range of the four switches.
    view->SatGraphZoom = int16_t(index & 3);
    for (int i = 0; i < 4; ++i) platform::showSwitchLook(ShapeZoomY[size_t(i)], i == view->SatGraphZoom);
    graphs::RefreshGraph(device, EditState::editChannel(device));
    AdaptCursor(device);
}

void FrmEditSat::ImageShift_MouseDown(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    graphs::SatGraphSettings* view = viewOf(device);
    if (!view) return;
    int step = 0;
    // The shift stays within 0 to 5: at 4 a step up is still allowed, at 5 it is not. At a limit
    // the step remains 0 and the method returns before the picture or the graph changes.
    if (index == 1 && view->SatGraphShift <= 4) step = 1;
    else if (index == 0 && view->SatGraphShift >= 1) step = -1;
    if (step == 0) return;
    ImageShift[size_t(index)]->setPicture(FamilyControls::arrowPicture(index == 0, true));
    view->SatGraphShift = int16_t(view->SatGraphShift + step);
    // A second copy of the shift is held as a float per device; both must change together.
    EditSatTables::state().SatGraphShiftValue[size_t(device)] = float(view->SatGraphShift);
    graphs::RefreshGraph(device, EditState::editChannel(device));
    AdaptCursor(device);
}

// Does not ask whether the press moved anything: restoring the normal picture is harmless after a
// press at the limit.
void FrmEditSat::ImageShift_MouseUp(int16_t index) {
    if (index < 0 || index > 1) return;
    ImageShift[size_t(index)]->setPicture(FamilyControls::arrowPicture(index == 0, false));
}

void FrmEditSat::Picture1_MouseDown(int x, int y) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    graphs::SatGraphSettings* view = viewOf(device);
    if (!view || view->SatGraphPhase != 0) return;
    // The scale is taken once per press and serves every read-out until the button is released.
    m_readoutScale = ownScale(0);
    const int16_t page = EditState::editPage(device);
    const graphs::SatDeviceResponses* r = graphs::deviceResponses(device);
    uint32_t colour = 0xA0A0A0;
    // The line is grey if the page's external response is switched on, because the read-out then
    // follows that response. Otherwise it takes the channel's colour. ComposeReadout_SAT makes the
    // same choice, so the two conditions must stay alike.
    if (!(r && page >= 0 && page < graphs::kExtIrSlots && r->ExternalIrSlots[size_t(page)].On == 1)) {
        static constexpr std::array<QRgb, 3> kChannelColours{qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 0, 255)};
        const int16_t channel = EditState::editChannel(device);
        // qRgb() sets the alpha byte to FF. Masking it off leaves the six digits the style sheet
        // needs; blue is padded with zeros to 0000ff.
        colour = kChannelColours[size_t(std::clamp<int>(channel, 0, 2))] & 0xFFFFFF;
    } else {
        colour = qRgb(160, 160, 160) & 0xFFFFFF;
    }
    LinePlot->setStyleSheet(QStringLiteral("background: #%1;").arg(colour, 6, 16, QLatin1Char('0')));
    LinePlot->setProperty("readoutRgb", colour);
    LinePlot->show();
    LblFreqGain->setText(ComposeReadout_SAT(x, y));
    LblFreqGain->show();
    LblFreqGain->raise();
    LblFreqGain->repaint();
    ReadoutActive = -1;
    Picture1->setCursor(Qt::CrossCursor);
}

void FrmEditSat::Picture1_MouseMove(int x, int y) {
    // Moves count while the button is held: the press sets ReadoutActive to -1 and the release
    // sets it to 0.
    if (ReadoutActive != -1) return;
    LblFreqGain->setText(ComposeReadout_SAT(x, y));
}

void FrmEditSat::Picture1_MouseUp() {
    ReadoutActive = 0;
    LblFreqGain->hide();
    LinePlot->hide();
    Picture1->unsetCursor();
}

// Moves the plot line to the cursor and returns the level and frequency under it. The level comes
// from the computed response at the nearest grid frequency, not from the height of the mouse.
QString FrmEditSat::ComposeReadout_SAT(int x, int y) {
    const int width = Picture1->width() * platform::kTwipsPerPixel;
    const int height = Picture1->height() * platform::kTwipsPerPixel;
    y = std::clamp(y, 0, height - 1);
    x = std::clamp(x, 0, width);
    // At either edge, or with a scale that has no width per decade, there is no frequency to read:
    // the line is hidden and the text is empty.
    if (x <= 0 || x >= width || m_readoutScale.XPerDecade <= 0) {
        LinePlot->hide();
        return QString();
    }
    const double xPlot = double(x) / platform::kTwipsPerPixel;
    const double f = oneDecimal(m_readoutScale.hzAt(xPlot));
    const int16_t i = ParamBytes::NearestFrequencyIndex(f);
    const auto& grid = graphs::frequencyGrid();
    // Shows the grid's frequency, so that it matches the level. If the index is outside the grid,
    // the cursor's frequency stands in; a negative index also fails the test, since the cast makes
    // it huge.
    const double shownFrequency = oneDecimal(size_t(i) < grid.frequency.size() ? grid.frequency[size_t(i)] : f);
    const int16_t device = m_device;
    const int16_t page = EditState::editPage(device);
    double level = 0;
    if (const graphs::SatDeviceResponses* r = graphs::deviceResponses(device)) {
        if (page >= 0 && page < graphs::kExtIrSlots && r->ExternalIrSlots[size_t(page)].On == 1) {
            const auto& mag = r->ExternalIrSlots[size_t(page)].magnitude;
            if (size_t(i) < mag.size()) level = mag[size_t(i)];
        } else {
            const int16_t channel = std::clamp<int16_t>(EditState::editChannel(device), 0, 2);
            const auto& mag = r->SatChannel[size_t(channel)].magnitude;
            if (size_t(i) < mag.size()) level = mag[size_t(i)];
        }
    }
    level = oneDecimal(level);
    const int px = platform::twips(x);
    LinePlot->setGeometry(px, 0, 1, Picture1->height());
    // Brings the line back after the cursor has been at an edge and returned.
    LinePlot->show();
    // The narrowing to float comes after rounding, so the shortest text has no stray digits: a
    // level of -3.24 at 1000 Hz reads "-3.2dB; 1000Hz" where the decimal separator is a point.
    return shortestText(float(level)) + QStringLiteral("dB; ") + shortestText(float(shownFrequency)) +
           QStringLiteral("Hz");
}

void FrmEditSat::LabelExtIr_Click(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t page = EditState::editPage(device);
    graphs::SatDeviceResponses* r = graphs::deviceResponses(device);
    if (!r || page < 0 || page >= graphs::kExtIrSlots) return;
    // Index 0 switches the page's external response on or off, index 1 imports one. A page without
    // a slot has already been turned away above.
    if (index == 0) {
        auto& slot = r->ExternalIrSlots[size_t(page)];
        slot.On = int16_t(1 - slot.On);
        EditSatDisplay::ShowExtIrSwitch(device, page);
        graphs::RefreshGraph(device, EditState::editChannel(device));
    } else if (index == 1) {
        // Marks the communication as busy for as long as the import runs; the scope gives the flag
        // back when the branch ends.
        platform::FlagScope busy(ModTxRx::state().CommBusy[0], -1);
        EditState::hooks().importExternalIr(device, page);
    }
}

void FrmEditSat::LabelCursor_Click() {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    EditSatDisplay::ToggleCursor_SAT(device, EditState::editChannel(device), EditState::editPage(device));
}

}  // namespace editor
