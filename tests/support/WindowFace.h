#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// What a user sees wrong on the face of a window: a text cut by its control, an image button
// with no picture, a control that lies outside its panel or the window. Each finding is one
// readable line naming the control by its place in the window (pathOf).
namespace testsupport {

// A kind of control, told by a predicate over the control.
using ControlKind = std::function<bool(const QWidget*)>;
// Controls of these control arrays or names: "ImageBtn" is "ImageBtn", "ImageBtn(3)" and so on.
ControlKind controlsNamed(const QStringList& names);
// Controls of these classes or of classes derived from them ("platform::ClickableImage").
ControlKind controlsOfClass(const QStringList& classNames);

// A text that a control of a class of the caller's own draws itself (a turned caption, say): what
// it is, the pixels it takes and the pixels the control gives it. Nothing for other controls.
struct OwnText {
    QString text;
    int needed = 0;
    int available = 0;
};
using OwnTextReader = std::function<std::optional<OwnText>(const QWidget*)>;

struct FaceRules {
    ControlKind imageButton;  // each must show a picture; none when empty
    // Containers that scroll what they hold: a control in one may lie outside it, hidden until
    // scrolled in. The viewports of Qt's scroll areas always are.
    ControlKind scroller;
    // Grounds a layout sizes from the window's outer size: they may run under the window's border
    // (only their ground is lost there); what they hold may not.
    ControlKind ground;
    std::vector<OwnTextReader> ownTexts;
};

// Texts wider than their visible controls: labels and buttons as platform::cutCaptions measures
// them, line edits, combo boxes, group box titles, tab captions, the captions of the skinned
// faces (as far as the face, up to its arrow) and whatever `ownTexts` reads.
std::vector<std::string> textsCut(const QWidget* window, const std::vector<OwnTextReader>& ownTexts = {});
// Visible image buttons showing no picture: none, or one of a single colour.
std::vector<std::string> imageButtonsWithoutPicture(const QWidget* window, const ControlKind& imageButton);
// Visible controls whose seen part (seenRect: a label's text, say, not its whole box) lies partly
// outside their parent panel, or, where the panel is inside the window, partly outside the window.
// One wholly outside is not seen at all (a closed panel hides what it holds so) and is left to
// the tests that use it.
std::vector<std::string> controlsOutside(const QWidget* window, const ControlKind& scroller = {},
                                         const ControlKind& ground = {});
// All three.
std::vector<std::string> faceFindings(const QWidget* window, const FaceRules& rules);
// A control the user does not see: where the window shows it, a control that paints its whole
// background is drawn over it (the compact group window lays its rows over the full layout's).
bool hiddenUnderAnother(const QWidget* control, const QWidget* window);

}  // namespace testsupport
