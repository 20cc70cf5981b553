#include "zaz/app/frmImages.h"

#include <QtCore/qglobal.h>

#include <algorithm>

// The pictures live in this library's resource, which a static library registers by hand.
static void registerPictures() { Q_INIT_RESOURCE(images); }

namespace zaz {

frmImages::frmImages() {
    registerPictures();
    m_icon = QPixmap(QStringLiteral(":/zaz/icon.xpm"));
    for (int i = 0; i < kProcessingFrames; ++i)
        m_processing[size_t(i)] = QPixmap(QStringLiteral(":/zaz/processing%1.xpm").arg(i));
}

const QPixmap& frmImages::ImageProcessing(int index) const {
    return m_processing[size_t(std::clamp(index, 0, kProcessingFrames - 1))];
}

}  // namespace zaz
