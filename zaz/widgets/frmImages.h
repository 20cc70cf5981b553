#pragma once
#include <QPixmap>

#include <array>
#include <vector>

// The room-EQ program's picture store: the pictures other windows and controls copy, by the
// names and indexes they ask for. Never shown.
namespace zaz {

class frmImages {
public:
    frmImages();
    const QPixmap& Icon() const { return m_icon; }
    // Frame 0 idle, 1 to 8 the turning processing mark.
    const QPixmap& ImageProcessing(int index) const;
    static constexpr int kProcessingFrames = 9;

    // The plots' tool pictures, 22 x 22 pixels (ImageText 51 x 22): element 0 normal, 1 lit or
    // pressed, 2 disabled; ImageShift 0 and 1 along Y, 2 and 3 along X, 4 disabled; ImageText
    // 3 and 4 the disabled minimum and maximum box; ImageSelAudio 0, the listen plot's letter I
    // in the normal frame. The selectors' and panels' marks: ImgCheck
    // 13 x 13, 0 empty, 1 ticked; ImageEdit 12 x 12, 0 open (arrow up), 1 closed (arrow down).
    // The main window's: ImgPlotOn and ImgPlotOff 0..2, the lit and unlit one-, two- and
    // three-plot view buttons, 33 x 33. ImageBtn 0..7, the toolbar's buttons by their index,
    // each at the size its button has: 1 save in session (23 x 23) and 3 add a session (25 x 23)
    // in the session box, 2 upload, 4 settings, 6 save the project, 7 load a project (33 x 33);
    // 0 and 5 are no buttons and stay empty. ImageBtnIr 0 import and 1 export an impulse
    // response, 33 x 33.
    enum class Tool { ImageLog, ImageLin, ImageToOriginal, ImageZoom, ImageShift, ImageZoomMeno, ImageZoomPiu,
                      ImageAdapt, ImageUndo, ImageRedo, ImageText, ImageSelAudio, ImgCheck, ImageEdit, ImgPlotOn,
                      ImgPlotOff, ImageBtn, ImageBtnIr };
    static constexpr size_t kTools = size_t(Tool::ImageBtnIr) + 1;
    // An element outside the array gives its element 0.
    const QPixmap& Picture(Tool tool, int index) const;

    // The skinned controls' pictures: ImageThumb_0 the slider's thumb (0 normal, 4 focused,
    // 5 disabled), ImageClip its LED (0 dark, 1 green, 2 orange, 3 red), ImgRoutOnOff the
    // routing cell's (0 off, 1 on). An element outside the array gives its element 0.
    enum class Skin { ImageThumb_0, ImageClip, ImgRoutOnOff };
    const QPixmap& Picture(Skin skin, int index) const;

private:
    QPixmap m_icon;
    std::array<QPixmap, kProcessingFrames> m_processing;
    std::array<std::vector<QPixmap>, kTools> m_tools;
    std::array<std::vector<QPixmap>, 3> m_skin;
};

// The program's one store, made at its first use (the application must exist by then).
const frmImages& pictureStore();

}  // namespace zaz
