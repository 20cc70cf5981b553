#pragma once
#include <QString>
#include <QWidget>
#include <cstdint>

namespace platform {

// A push button drawn as a rounded face with a caption: the off look (status 0) is a grey face,
// the on look (status 1) an orange one. Click() comes from the user's click only.
class UCButton : public QWidget {
    Q_OBJECT
public:
    explicit UCButton(QWidget* parent = nullptr);

    // Colours are &H00BBGGRR values; sizes in twips; the button starts enabled, status 0.
    void Initialize(const QString& caption, const QString& toolTip, uint32_t backColor, uint32_t foreColor,
                    int widthTwips, int heightTwips, int fontSize = 8);
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    void setStatus(int16_t status);  // 0 off look, any other value the on look
    int16_t status() const { return m_status; }
    void eEnabled(int16_t enable);   // -1 / 1 enabled, 0 disabled

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_caption;
    int16_t m_status = 0;
    uint32_t m_back = 0x141414;
    uint32_t m_fore = 0x000000;
    bool m_pressed = false;
};

}  // namespace platform
