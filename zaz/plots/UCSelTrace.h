#pragma once
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QLabel;

namespace platform {
class ClickableImage;
class ClickableLabel;
}  // namespace platform

namespace zaz::plots {

class SelTraceModel;

// The trace selector on a calculate plot: a title with the fold picture and twelve rows, each a
// colour square, the short name, the check picture and a transparent click area in front with the
// long name as its tool tip. It shows its model; the handlers go to the owner, which changes the
// model and calls sync().
class UCSelTrace : public QWidget {
    Q_OBJECT
public:
    UCSelTrace(const SelTraceModel& model, QWidget* parent);

    // Writes only what differs from the model.
    void sync();

    std::function<void(int16_t index)> LabelTrace_Click, ImgSingleView_Click;
    std::function<void()> ImageEdit_Click, Label1_DblClick;

    std::array<QWidget*, 12> FrameTrace{};
    std::array<QWidget*, 12> ShapeTraceShow{};
    std::array<QLabel*, 12> LabelTraceFix{};
    std::array<platform::ClickableImage*, 12> ImgSingleView{};
    std::array<platform::ClickableLabel*, 12> LabelTrace{};
    platform::ClickableLabel* Label1 = nullptr;
    platform::ClickableImage* ImageEdit = nullptr;

private:
    static constexpr uint32_t kNoColour = 0xFFFFFFFF;  // no &H00BBGGRR colour is this
    const SelTraceModel& m_model;
    std::array<uint32_t, 12> m_shownColour{};
};

// The verify and listen plots' selectors are this one, on their family's trace lists.
using UCSelTraceVerify = UCSelTrace;
using UCSelTraceListen = UCSelTrace;

}  // namespace zaz::plots
