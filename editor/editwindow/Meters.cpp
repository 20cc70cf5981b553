/*
 * Turns rows of meter bytes into what the strips of a window show, and touches a label only where
 * its picture, size or text would change, since this runs on each meter tick. In a meter byte the
 * low seven bits are the level and the top bit goes to an LED. A level is shown by a cover that
 * grows as the level falls, over a scale picture drawn with the same height rule, so the marks and
 * the covers agree. DrawSatStrip and DrawSubStrip check the length of the row before handing it
 * on; the helper below them relies on that.
 */
#include "editor/editwindow/Meters.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/Layout.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "platform/ui/Units.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>

#include <charconv>
#include <cmath>

namespace editor::Meters {
namespace {
namespace Info = common::Info;

// Subtracting it turns a frame coordinate into one of the picture: 0 dB at 240 lies 60 twips below
// the picture's top.
constexpr int kScaleTop = 180;  // the picture's top in the strip frame

bool bit(uint8_t byte, int n) { return (byte >> n) & 1; }

// Picture rows of a level, from the cover's rule: 0 dB at 240 and -60 dB at 3750 in the frame.
double scaleY(float db) { return platform::twips(kCoverTop + MeterCoverHeight(db) - kScaleTop); }

}  // namespace

// Half-decibel steps with bit 7 left out: code 0 is -60, 120 is 0 and 127 is +3.5 dB.
float MeterCodeToDb(uint8_t code) { return float(code & 0x7F) / 2.0f - 60.0f; }

// Cover height in twips, in three straight pieces that meet at their ends: 1420 at -10 dB, 2560 at
// -30 and 3510 at -60. The upper levels get more room per decibel. -20 dB gives 1420 + 570 = 1990.
int MeterCoverHeight(float x) {
    double h;
    if (x > 0) h = 0;
    else if (x > -10) h = 142.0 * -double(x);
    else if (x > -30) h = 1420.0 + 57.0 * (-10.0 - double(x));
    else if (x > -60) h = 2560.0 + 950.0 * (-30.0 - double(x)) / 30.0;
    else h = kCoverFull;
    return int(std::nearbyint(h));
}

// Grows evenly to 1930 twips at -30 dB and stays there for deeper reductions; -15 gives 965. r
// must not be positive, or the height would be negative.
int GainReductionBarHeight(float r) {
    const double r30 = std::max(double(r), -30.0);
    return int(std::nearbyint(1930.0 * -r30 / 30.0));
}

QString ReductionText(float db) {
    char buffer[32];
    // to_chars writes the shortest text that reads back as the same float, with a point in every
    // locale and no terminator, so the length comes from result.ptr: -14 and -12.5, not
    // -14.000000.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, db);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QPixmap LedPicture(int index) {
    // Made on the first call, which therefore needs the GUI application to exist. Copies of one
    // stored pixmap share its cache key, which DrawLed relies on.
    static const std::array<QPixmap, 5> pictures = [] {
        // The order is fixed by the numbers callers use: 0 is unlit, 3 red and 4 yellow.
        static constexpr QRgb kColours[5] = {qRgb(57, 87, 128), qRgb(255, 0, 255), qRgb(0, 255, 0), qRgb(255, 0, 0),
                                             qRgb(255, 255, 0)};
        std::array<QPixmap, 5> out;
        for (int i = 0; i < 5; ++i) {
            QPixmap p(6, 6);
            p.fill(QColor(24, 32, 48));
            QPainter painter(&p);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(kColours[i]));
            painter.drawEllipse(QRectF(0.5, 0.5, 5, 5));
            out[size_t(i)] = p;
        }
        return out;
    }();
    return pictures[size_t(index >= 0 && index < 5 ? index : 0)];
}

QPixmap MeterScalePicture(StripLayout layout) {
    QPixmap p(platform::twips(1455), platform::twips(3705));
    p.fill(QColor(12, 12, 12));
    QPainter painter(&p);
    std::vector<int> lefts;
    if (layout == StripLayout::Sub) lefts.assign(kSubMeterLeft.begin(), kSubMeterLeft.end());
    else if (layout == StripLayout::Bridged) lefts = {270, 405, 540, 1035, 1170};
    else lefts.assign(kSatMeterLeft.begin(), kSatMeterLeft.end());
    // At least two pixels, so a meter stays visible however few pixels 45 twips make.
    const int w = std::max(2, platform::twips(45));
    for (int left : lefts) {
        const int x = platform::twips(left);
        // Called with the higher level first: y grows downwards, so this order gives a positive
        // height.
        const auto band = [&](float from, float to, QColor colour) {
            const double y1 = scaleY(from), y2 = scaleY(to);
            painter.fillRect(QRectF(x, y1, w, y2 - y1), colour);
        };
        band(0, -2, QColor(230, 30, 30));
        band(-2, -4, QColor(250, 150, 30));
        band(-4, -60, QColor(40, 200, 60));
        painter.setPen(QColor(70, 130, 180));
        painter.drawLine(QPointF(x, scaleY(0)), QPointF(x + w - 1, scaleY(0)));
        painter.drawLine(QPointF(x, scaleY(-60)), QPointF(x + w - 1, scaleY(-60)));
    }
    painter.setPen(QColor(150, 150, 150));
    QFont small = painter.font();
    small.setPixelSize(8);
    painter.setFont(small);
    // The marks follow the cover's rule, so they are unevenly spaced: 0 to -10 takes 1420 twips,
    // -30 to -60 only 950.
    for (float db : {0.f, -2.f, -4.f, -6.f, -8.f, -10.f, -30.f, -60.f}) {
        const double y = scaleY(db);
        painter.drawLine(QPointF(platform::twips(200), y), QPointF(platform::twips(240), y));
        painter.drawLine(QPointF(p.width() - platform::twips(60), y), QPointF(p.width() - 1, y));
    }
    for (float db : {0.f, -10.f, -30.f, -60.f}) {
        const double y = scaleY(db);
        const QString text = QString::number(int(db));
        painter.drawText(QRectF(0, y - 6, platform::twips(200), 12), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    return p;
}

void DrawLed(QLabel* led, int index) {
    if (!led) return;
    const QPixmap picture = LedPicture(index);
    // Every LED of every open window is drawn on each meter tick: the shared picture's key is the
    // cheap test, a property looked up by name was most of a grouped tick.
    if (led->pixmap().cacheKey() == picture.cacheKey()) return;
    led->setProperty("ledPicture", index);
    led->setPixmap(picture);
}

void DrawLevelMeter(QLabel* cover, uint8_t levelByte) {
    if (!cover) return;
    const float x = MeterCodeToDb(levelByte);
    if (x > -60.0f) {
        const int h = platform::twips(MeterCoverHeight(x));
        if (cover->height() != h) cover->resize(cover->width(), h);
        // Of the half-decibel codes only those from 0 dB up give a height below 10, as -0.5 dB
        // already gives 71; the cover is then hidden and the whole meter shows.
        const bool visible = MeterCoverHeight(x) >= 10;
        // isVisibleTo asks whether the cover would show with its parent. isVisible would be false
        // in a hidden window and make this set the state again on every tick.
        if (cover->isVisibleTo(cover->parentWidget()) != visible) cover->setVisible(visible);
    } else {
        // Only level code 0 comes here: the cover is put back at its top and full height, hiding
        // the whole meter.
        if (!cover->isVisibleTo(cover->parentWidget())) cover->setVisible(true);
        const int top = platform::twips(kCoverTop), h = platform::twips(kCoverFull);
        if (cover->y() != top) cover->move(cover->x(), top);
        if (cover->height() != h) cover->resize(cover->width(), h);
    }
}

// Byte 220 has bit 7 set and level code 92, so -14 dB: the LED turns yellow, the bar is 901 twips
// high and the readout shows -14. Each of the three labels may be null.
void DrawGainReduction(QLabel* bar, QLabel* readout, QLabel* led, uint8_t byte) {
    DrawLed(led, bit(byte, 7) ? 4 : 0);
    float r = MeterCodeToDb(byte) + 0.0f;
    // Codes above 120 would be a gain, which a reduction never is: shown as none.
    if (r > 0) r = 0;
    QString text;
    if (r == 0) {
        if (bar && bar->isVisibleTo(bar->parentWidget())) bar->hide();
        text = QStringLiteral("0");
    } else {
        // The readout stops at -40 while the bar is already full at -30, so the two part ways
        // between those levels.
        if (r < -40) r = -40;
        if (bar) {
            const int top = platform::twips(1500), h = platform::twips(GainReductionBarHeight(r));
            if (bar->y() != top) bar->move(bar->x(), top);
            if (bar->height() != h) bar->resize(bar->width(), h);
            if (!bar->isVisibleTo(bar->parentWidget())) bar->show();
        }
        text = ReductionText(r);
    }
    if (readout && readout->text() != text) readout->setText(text);
}

// LED n's picture from the whole row, where byte 0 holds shared flags and the top bits of the
// others belong to single LEDs. Red wins over yellow. Flags 0x09 (bits 0 and 3) turn LEDs 1 and 2
// red and LED 4 yellow, unless byte 12 makes that one red. Index 13 is the highest read, hence the
// 14 bytes.
int StripLedPicture(int n, std::span<const uint8_t> row) {
    if (row.size() < 14) return 0;
    const uint8_t flags = row[0];
    bool red = false, yellow = false;
    switch (n) {
    case 0: red = bit(row[7], 7); break;
    case 1: red = bit(row[8], 7) || bit(flags, 0); break;
    case 2: red = bit(row[9], 7) || bit(flags, 0); yellow = bit(row[2], 7); break;
    case 3: red = bit(row[10], 7) || bit(flags, 1); break;
    case 4: red = bit(row[12], 7) || bit(flags, 1); yellow = bit(flags, 3) || bit(row[3], 7) || bit(row[5], 7); break;
    case 5: red = bit(row[11], 7) || bit(flags, 2); break;
    case 6: red = bit(row[13], 7) || bit(flags, 2); yellow = bit(flags, 4) || bit(row[4], 7) || bit(row[6], 7); break;
    default: break;
    }
    return red ? 3 : yellow ? 4 : 0;
}

namespace {
// Each pair is a meter number and the row byte it shows. Numbers beyond the strip's arrays are
// skipped, but the row is not checked, so callers must do it.
void drawGroup(const Strip& strip, std::span<const uint8_t> row, std::initializer_list<int> leds,
               std::initializer_list<std::pair<int, int>> meters) {
    for (int n : leds)
        if (size_t(n) < strip.ImageLedUp.size()) DrawLed(strip.ImageLedUp[size_t(n)], StripLedPicture(n, row));
    for (auto [n, byte] : meters)
        if (size_t(n) < strip.LabelMeter.size()) DrawLevelMeter(strip.LabelMeter[size_t(n)], row[size_t(byte)]);
}
}  // namespace

void DrawSatStrip(const Strip& strip, std::span<const uint8_t> row, bool bridged) {
    if (row.size() < 14) return;
    drawGroup(strip, row, {0, 1, 2}, {{0, 7}, {1, 8}, {2, 9}});
    // Meter 4 reads byte 12 and meter 5 byte 11, crossed over; StripLedPicture pairs its LEDs with
    // the same bytes, so both must change together.
    drawGroup(strip, row, {3, 4}, {{3, 10}, {4, 12}});
    // LEDs and meters 5 and 6 are left untouched when bridged and keep what they last showed.
    if (bridged) return;
    drawGroup(strip, row, {5, 6}, {{5, 11}, {6, 13}});
}

void DrawSubStrip(const Strip& strip, std::span<const uint8_t> row) {
    if (row.size() < 14) return;
    drawGroup(strip, row, {0, 1, 2}, {{0, 7}, {1, 8}, {2, 9}});
    drawGroup(strip, row, {3, 4}, {{3, 10}, {4, 12}});
}

}  // namespace editor::Meters

namespace editor::Meters {

void ShowProtect(QLabel* label, bool protect) {
    const QColor back = protect ? QColor(255, 0, 0) : QColor(64, 64, 64);
    const QString sheet = QStringLiteral("background-color: %1; color: %2; font-weight: bold;")
                              .arg(back.name(), platform::readableInk(back).name());
    // Setting a style sheet makes Qt work out the widget's style again even when the text is the
    // same, so it is compared first. The label must exist.
    if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
}

void ShowEditStatus(const StatusLabels& l, bool protect, bool autoSleep, bool autoStandby, const QString& temperature,
                    const QString& statusText) {
    // Protection colours LabelTemp, while the temperature text goes to LabelTempC.
    ShowProtect(l.LabelTemp, protect);
    platform::setTextIfChanged(l.LabelTempC, temperature);
    platform::setVisibleIfChanged(l.LabelAutoSleep, autoSleep);
    platform::setVisibleIfChanged(l.LabelAutoStandby, autoStandby);
    platform::setTextIfChanged(l.LabelStatusEdit, statusText);
}

}  // namespace editor::Meters
