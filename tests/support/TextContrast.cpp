#include "tests/support/TextContrast.h"

#include "tests/support/WidgetOverlaps.h"
#include "tests/support/WindowFace.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

#include <cmath>
#include <cstdio>
#include <map>

namespace testsupport {
namespace {

double luminance(const QColor& c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

QRect inWindow(const QWidget* w, const QRect& r) { return QRect(w->mapTo(w->window(), r.topLeft()), r.size()); }

// The part of `r` (window pixels) that the control's parents let through.
QRect shown(const QWidget* w, QRect r) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        r &= inWindow(p, p->rect());
    return r;
}

// Where a label's text stands: one line placed by its alignment, or its whole box when it wraps.
QRect labelTextBox(const QLabel* label, const QString& text) {
    const QRect box = label->contentsRect();
    if (label->wordWrap()) return box;
    const QFontMetrics metrics(label->font());
    const int width = std::min(metrics.horizontalAdvance(text), box.width());
    const int height = std::min(metrics.height(), box.height());
    const Qt::Alignment a = label->alignment();
    const int x = a & Qt::AlignRight ? box.right() + 1 - width : a & Qt::AlignHCenter ? box.center().x() - width / 2 + 1 : box.left();
    const int y = a & Qt::AlignBottom ? box.bottom() + 1 - height : a & Qt::AlignTop ? box.top() : box.center().y() - height / 2 + 1;
    return QRect(x, y, width, height);
}

QColor ink(const QWidget* w, QPalette::ColorRole role) {
    return w->palette().color(w->isEnabled() ? QPalette::Active : QPalette::Disabled, role);
}

// The colour that most of `area` shows, leaving out `text`: pixels grouped by nearby colours
// (a gradient ground has no one colour), the largest group's mean.
QColor groundOf(const QImage& image, const QRect& area, const QRect& text) {
    struct Bucket {
        int n = 0;
        long r = 0, g = 0, b = 0;
    };
    std::map<int, Bucket> buckets;
    const QRect outer = area & image.rect();
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x) {
            if (text.contains(x, y)) continue;
            const QRgb p = image.pixel(x, y);
            Bucket& bucket = buckets[(qRed(p) >> 4) << 8 | (qGreen(p) >> 4) << 4 | (qBlue(p) >> 4)];
            ++bucket.n;
            bucket.r += qRed(p);
            bucket.g += qGreen(p);
            bucket.b += qBlue(p);
        }
    const Bucket* most = nullptr;
    for (const auto& [key, bucket] : buckets)
        if (!most || bucket.n > most->n) most = &bucket;
    if (!most) return {};
    return QColor(int(most->r / most->n), int(most->g / most->n), int(most->b / most->n));
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<TextOnGround> textsOnGround(QWidget* window) {
    const QImage image = window->grab().toImage();
    std::vector<TextOnGround> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A control the user cannot act on is exempt, as the guidance exempts inactive controls.
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled() || hiddenUnderAnother(w, window)) continue;
        QString text;
        QRect box;
        QColor colour;
        // Where the ground is read: a ring just around the text (a label's own box may be the
        // text's), or, for a text box, its inside around the text.
        bool inside = false;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().trimmed().isEmpty() || label->pixmap().cacheKey() != QPixmap().cacheKey()) continue;
            text = label->text();
            if (Qt::mightBeRichText(text)) {
                QTextDocument document;
                document.setHtml(text);
                text = document.toPlainText();
            }
            box = labelTextBox(label, text);
            colour = ink(label, label->foregroundRole());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().trimmed().isEmpty()) continue;
            text = button->text();
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = text;
            const QStyle::SubElement part = qobject_cast<QCheckBox*>(button)      ? QStyle::SE_CheckBoxContents
                                            : qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                                                  : QStyle::SE_PushButtonContents;
            box = button->style()->subElementRect(part, &option, button);
            const QFontMetrics metrics(button->font());
            box.setWidth(std::min(box.width(), metrics.horizontalAdvance(text) + 2));
            colour = ink(button, button->foregroundRole());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (edit->text().trimmed().isEmpty() || edit->echoMode() != QLineEdit::Normal) continue;
            text = edit->text();
            box = edit->contentsRect().adjusted(2, 2, -2, -2);
            colour = ink(edit, QPalette::Text);
            inside = true;
        } else {
            continue;
        }
        // What the user sees of the text: inside its parents and inside the window.
        const QRect allowed = shown(w, inWindow(w, w->rect())) & window->rect();
        const QRect onScreen = inWindow(w, box) & allowed;
        if (onScreen.isEmpty()) continue;
        // The ring keeps to the control itself where it leaves room around the text: what lies
        // beyond it is not behind the text.
        const QRect ring = onScreen.adjusted(-4, -4, 4, 4);
        const QRect glyphs = onScreen.adjusted(-1, -1, 1, 1);
        const QRect own = ring & allowed;
        const bool roomy = own.width() * own.height() - (own & glyphs).width() * (own & glyphs).height() >= 24;
        const QColor ground = inside ? groundOf(image, onScreen, QRect())
                                     : groundOf(image, roomy ? own : ring & shown(w, window->rect()), glyphs);
        if (!ground.isValid()) continue;
        out.push_back({pathOf(w, window), text, colour, ground, contrastRatio(colour, ground)});
    }
    return out;
}

std::vector<std::string> unreadableTexts(QWidget* window, double least) {
    std::vector<std::string> out;
    for (const TextOnGround& t : textsOnGround(window)) {
        if (t.ratio >= least) continue;
        char ratio[16];
        std::snprintf(ratio, sizeof ratio, "%.1f", t.ratio);
        out.push_back(t.where + " \"" + t.text.toStdString() + "\": " + t.ink.name().toStdString() + " on " +
                      t.ground.name().toStdString() + " (" + ratio + ":1)");
    }
    return out;
}

}  // namespace testsupport
